# The README and the guides in docs/: no relative link leads nowhere.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME docs_links COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/docs/links_test.py ${PROJECT_SOURCE_DIR})
