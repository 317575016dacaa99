# The scripts of tools/ that the test runs stand on: the table of stages
# (tools/stages.sh) and the first setup of Wine's prefix (tools/wine-run).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME tools_stage_table
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/stage_table_test.py ${PROJECT_SOURCE_DIR})
