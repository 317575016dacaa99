# Under valgrind, whose x87 unit computes with 64-bit doubles, the library
# gives the native bits: a consumer's output under it equals its native
# output (tests/valgrind/same_bits.cmake).
# Not for a cross build (valgrind runs the build machine's programs) nor
# a sanitizer build (which cannot run under it).
if(CMAKE_CROSSCOMPILING OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  return()
endif()
find_program(KOSTREL_VALGRIND valgrind REQUIRED)
add_executable(valgrind_bits_of_values ${CMAKE_CURRENT_SOURCE_DIR}/valgrind/bits_of_values.cc)
target_link_libraries(valgrind_bits_of_values PRIVATE kostrel::kostrel)
add_test(NAME valgrind_gives_the_native_bits
  COMMAND ${CMAKE_COMMAND} -D CONSUMER=$<TARGET_FILE:valgrind_bits_of_values>
          -D TABLE=${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp -D VALGRIND=${KOSTREL_VALGRIND}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/valgrind/same_bits.cmake)
set_tests_properties(valgrind_gives_the_native_bits PROPERTIES TIMEOUT 300)
