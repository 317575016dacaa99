# The man pages format without a warning (groff -ww: all warnings; -z: no
# output). Any text on the output is a warning, so it fails the test.
find_program(GROFF groff REQUIRED)
foreach(page kostrel kostrel-series)
  add_test(NAME man_page_${page}_formats_cleanly
    COMMAND ${GROFF} -man -ww -z ${PROJECT_SOURCE_DIR}/man/${page}.1)
  set_tests_properties(man_page_${page}_formats_cleanly PROPERTIES FAIL_REGULAR_EXPRESSION "[^ \n]")
endforeach()
