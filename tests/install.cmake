# The installed tree is a working package: install this build into a fresh
# prefix, then configure, build and run examples/cpp as a separate CMake
# project that finds kostrel there with find_package, and once more with
# g++ and pkg-config.
add_test(NAME install_then_build_example
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/install_then_build_example
    -DGENERATOR=${CMAKE_GENERATOR}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
    -DCXX=${CMAKE_CXX_COMPILER}
    "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
    "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/install/install_then_build_example.cmake)
set_tests_properties(install_then_build_example PROPERTIES TIMEOUT 600)
