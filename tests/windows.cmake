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

# The end-to-end tests and the Linux programs, from a Linux build of this
# tree made beside the Windows one (build/windows/linux): the tests start
# the Windows program through Wine, and expect of it the bytes they expect
# of the Linux one.
include(ExternalProject)
set(linux_build ${CMAKE_BINARY_DIR}/linux)
set(e2e_groups command_line dialog files file_kinds report)
set(linux_targets kostrel kostrel-series)
foreach(group ${e2e_groups})
  list(APPEND linux_targets e2e_${group}_test)
endforeach()
set(linux_build_targets)
foreach(target ${linux_targets})
  list(APPEND linux_build_targets --target ${target})
endforeach()
ExternalProject_Add(linux_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${linux_build}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKOSTREL_PYTHON=OFF -DKOSTREL_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${linux_build} ${linux_build_targets}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

# What only Linux can make happen, or only a terminal shows, stays with the
# Linux build: FIFOs (Wine has no Windows named pipes on them), /dev/full as
# the report, resource limits on the process (file size, descriptors), a
# removed working directory, endless devices (e2e/input_limits), and the
# pseudo-terminal (e2e/terminal, e2e/input_limits: the console of Windows
# is tested through the platform seam and in windows/console_test.py).
set(e2e_filter_files "-Files.ReportOnAFullDisk:Files.ReportOverTheFileSizeLimitIsAFailedWrite:Files.NoDescriptorLeftForTheReport:Files.WorkingDirectoryRemoved")
set(e2e_filter_file_kinds "-*Fifo*")
foreach(group ${e2e_groups})
  set(filter "*")
  if(DEFINED e2e_filter_${group})
    set(filter "${e2e_filter_${group}}")
  endif()
  add_test(NAME e2e_${group}_under_wine COMMAND ${linux_build}/tests/e2e_${group}_test --gtest_filter=${filter})
  set_tests_properties(e2e_${group}_under_wine PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED wine
    ENVIRONMENT "${wine_environment};KOSTREL_PROGRAM=$<TARGET_FILE:kostrel>;KOSTREL_LAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR}")
endforeach()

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
