# The layers: every front end stands on the libraries of src/, and no
# library names a front end (tests/layout/).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layout_front_ends_stand_on_libraries
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/layout/front_ends_stand_on_libraries.py ${PROJECT_SOURCE_DIR})
