# The page's own shortest text of a double (web/compat/shortest_text.cc,
# which the WebAssembly build uses where its C++ library has no
# floating-point std::to_chars), tested here against this system's
# std::to_chars.
add_executable(web_compat_shortest_text_test ${CMAKE_CURRENT_SOURCE_DIR}/web/compat/shortest_text_test.cc
  ${PROJECT_SOURCE_DIR}/web/compat/shortest_text.cc)
target_include_directories(web_compat_shortest_text_test PRIVATE ${PROJECT_SOURCE_DIR}/web ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(web_compat_shortest_text_test PRIVATE GTest::gtest GTest::gtest_main)
gtest_discover_tests(web_compat_shortest_text_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
