# The page's own shortest text of a double (web/compat/shortest_text.cc,
# {fmt}'s shortest digits laid out as std::to_chars lays them out, which the
# WebAssembly build uses where its C++ library has no floating-point
# std::to_chars), tested here against this system's std::to_chars; and the
# corpus of that test printed with this system's std::to_chars, which the
# page's build prints with its own and compares (tests/web/CMakeLists.txt).
include(${PROJECT_SOURCE_DIR}/cmake/fmt_headers.cmake)
add_executable(web_compat_shortest_text_test ${CMAKE_CURRENT_SOURCE_DIR}/web/compat/shortest_text_test.cc
  ${PROJECT_SOURCE_DIR}/web/compat/shortest_text.cc)
target_include_directories(web_compat_shortest_text_test PRIVATE ${PROJECT_SOURCE_DIR}/web ${CMAKE_CURRENT_SOURCE_DIR}/web)
target_link_libraries(web_compat_shortest_text_test PRIVATE kostrel_fmt_headers GTest::gtest GTest::gtest_main)
gtest_discover_tests(web_compat_shortest_text_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
add_executable(web_compat_to_chars_corpus ${CMAKE_CURRENT_SOURCE_DIR}/web/compat/to_chars_corpus.cc)
target_include_directories(web_compat_to_chars_corpus PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web)
