# A user's build flags are honoured, and the defaults keep asserts on.
add_test(NAME build_flags_as_given
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/build_flags_as_given
    -DGENERATOR=${CMAKE_GENERATOR}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/build_flags/flags_as_given.cmake)
set_tests_properties(build_flags_as_given PROPERTIES TIMEOUT 300)

# A compiler without a 128-bit integer type (a 32-bit system's) is refused
# when the tree is configured, in one line.
add_test(NAME configure_without_int128_stops
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/configure_without_int128
    -DGENERATOR=${CMAKE_GENERATOR}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/build_flags/without_int128.cmake)
set_tests_properties(configure_without_int128_stops PROPERTIES TIMEOUT 300)
