# The man pages format without a warning (groff -ww: all warnings; -z: no
# output). Any text on the output is a warning, so it fails the test.
find_program(GROFF groff REQUIRED)
foreach(page kostrel kostrel-series)
  add_test(NAME man_page_${page}_formats_cleanly
    COMMAND ${GROFF} -man -ww -z ${PROJECT_SOURCE_DIR}/man/${page}.1)
  set_tests_properties(man_page_${page}_formats_cleanly PROPERTIES FAIL_REGULAR_EXPRESSION "[^ \n]")
endforeach()

# The SYNOPSIS of kostrel-series(1) lists every option of its --help.
if(TARGET kostrel-series)
  add_test(NAME man_page_kostrel-series_synopsis_matches_help
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kostrel-series>
            -DPAGE=${PROJECT_SOURCE_DIR}/man/kostrel-series.1
            -P ${CMAKE_CURRENT_SOURCE_DIR}/man_pages/synopsis_matches_help.cmake)
endif()
