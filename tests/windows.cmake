# The tests of the Windows build, under Wine (the toolchain's emulator,
# tools/wine-run). The unit tests run as they are (tests/CMakeLists.txt);
# this file adds the prefix and server they share, the end-to-end tests run
# against the Windows programs, and the comparison of the two systems'
# outputs.

# One Wine prefix and one persistent server for the whole run, made before
# the first test and ended after the last.
set(wine_environment "WINEPREFIX=${CMAKE_BINARY_DIR}/wine")
add_test(NAME wine_start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit 0)
add_test(NAME wine_stop COMMAND wineserver -k)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 ENVIRONMENT "${wine_environment}")
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_environment}")

# tools/wine-run's first setup beside a persistent server started by hand
# (on a prefix of its own): it waits for no server it did not start.
add_test(NAME wine_run_beside_a_persistent_server
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_run_beside_a_persistent_server.sh
    ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_CURRENT_BINARY_DIR}/wine_run_beside_a_persistent_server)
set_tests_properties(wine_run_beside_a_persistent_server PROPERTIES TIMEOUT 300)

# The end-to-end tests and the Linux programs, from the build machine's
# build (tests/host_build.cmake): the tests start the Windows program
# through Wine, and expect of it the bytes they expect of the Linux one.
include(${CMAKE_CURRENT_SOURCE_DIR}/host_build.cmake)
set(linux_build ${host_build})
set(e2e_groups command_line dialog files file_kinds report)

# What only Linux can make happen, or only a terminal shows, stays with the
# Linux build: FIFOs (Wine has no Windows named pipes on them), /dev/full as
# the report, resource limits on the process (file size, descriptors), a
# removed working directory, endless devices (e2e/input_limits), and the
# pseudo-terminal (e2e/terminal, e2e/input_limits: the console of Windows
# is tested through the platform seam and in windows/console_test.py).
set(e2e_filter_files "-Files.ReportOnAFullDisk:Files.ReportOverTheFileSizeLimitIsAFailedWrite:Files.NoDescriptorLeftForTheReport:Files.WorkingDirectoryRemoved")
set(e2e_filter_file_kinds "-*Fifo*")
kostrel_e2e_tests_under(wine ${CMAKE_CROSSCOMPILING_EMULATOR} GROUPS ${e2e_groups} FIXTURE wine
  ENVIRONMENT ${wine_environment})

# kostrel-series.exe writes what the Linux kostrel-series writes.
add_test(NAME kostrel_series_same_as_linux
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/same_series_output.sh
    ${linux_build}/kostrel-series/kostrel-series $<TARGET_FILE:kostrel-series> ${PROJECT_SOURCE_DIR})
set_tests_properties(kostrel_series_same_as_linux PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED wine
  ENVIRONMENT "${wine_environment};WINE_RUN=${CMAKE_CROSSCOMPILING_EMULATOR}")

# The console rules at a console of Wine's (on a pseudo-terminal).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME console_under_wine
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_test.py
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kostrel> $<TARGET_FILE:kostrel-series>
    ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp)
# Alone, so that the moment its keys wait for is not stretched by others.
set_tests_properties(console_under_wine PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine RUN_SERIAL ON
  ENVIRONMENT "${wine_environment}")

# The download: cpack -G ZIP, unpacked and run as a user would.
add_test(NAME zip_download
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
    -DWINE_RUN=${CMAKE_CROSSCOMPILING_EMULATOR} -DPAGE=${KOSTREL_WEB_PAGE}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/zip_download.cmake)
set_tests_properties(zip_download PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine ENVIRONMENT "${wine_environment}")

# kostrel.exe gives the Linux program's bytes, run for run, over 402 runs.
add_test(NAME kostrel_same_as_linux
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/same_reports.sh
    ${linux_build}/kostrel $<TARGET_FILE:kostrel> ${PROJECT_SOURCE_DIR})
set_tests_properties(kostrel_same_as_linux PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED wine
  ENVIRONMENT "${wine_environment};WINE_RUN=${CMAKE_CROSSCOMPILING_EMULATOR}")
