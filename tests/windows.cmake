# The tests of the Windows build, under Wine (the toolchain's emulator,
# tools/wine-run). The unit tests run as they are; this file adds the
# prefix and server they share, and the runs of the Windows programs by
# tests built for Linux.

# One Wine prefix and one persistent server for the whole run, made before
# the first test and ended after the last.
add_test(NAME wine_start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit 0)
add_test(NAME wine_stop COMMAND wineserver -k)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine")
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine")
