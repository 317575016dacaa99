# The README and the guides in docs/: no relative link leads nowhere.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME docs_links COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/docs/links_test.py ${PROJECT_SOURCE_DIR})
# Every benchmark command of the README and the guides runs as written, from
# the source folder, on a few epochs (tests/docs/bench_commands_test.py).
add_test(NAME docs_bench_commands
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/docs/bench_commands_test.py ${PROJECT_SOURCE_DIR}
    ${PROJECT_BINARY_DIR})
set_tests_properties(docs_bench_commands PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200)
