# cmake -P script of the test configure_without_int128_stops
# (tests/build_flags.cmake). Configures this source tree for i686 with
# Debian's g++-i686-linux-gnu, a compiler without a 128-bit integer type:
# the configure fails at once, and says why in one line.
# Inputs: SOURCE_DIR, WORK_DIR, GENERATOR.
find_program(I686_CXX i686-linux-gnu-g++)
find_program(I686_CC i686-linux-gnu-gcc)
if(NOT I686_CXX OR NOT I686_CC)
  message(FATAL_ERROR "i686-linux-gnu-g++ is not installed (Debian package g++-i686-linux-gnu)")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
                        -DCMAKE_C_COMPILER=${I686_CC} -DCMAKE_CXX_COMPILER=${I686_CXX} -DKOSTREL_TESTS=OFF
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the configure for i686 succeeded:\n${out}")
endif()
set(line "\n  kostrel needs a 64-bit system, or a compiler with a 128-bit integer type\n\n")
string(FIND "${err}" "${line}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the configure for i686 failed without the line '${line}':\n${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
