# The tests of a Linux cross build (aarch64, s390x), under qemu-user (the
# toolchain's emulator, tools/qemu-run). The unit tests, with their GMP
# references, run as they are (tests/CMakeLists.txt); this file adds the
# end-to-end tests run against the cross-built program and the comparison
# of its bytes with the build machine's programs. A program is always
# started through the emulator: the machine need not run foreign programs
# by itself (binfmt_misc).
include(${CMAKE_CURRENT_SOURCE_DIR}/host_build.cmake)
set(launcher ${CMAKE_CROSSCOMPILING_EMULATOR})

# The end-to-end tests of the build machine's build, against the cross-built
# program. The endless inputs of e2e/input_limits are shell pipelines around
# the build machine's program: the comparison below runs the endless answer
# and the empty input instead. The heap count is valgrind's, on the build
# machine's program only. With no descriptor left, or no working directory,
# the launcher (a shell, then qemu) fails before the program starts.
set(e2e_filter_files "-Files.NoDescriptorLeftForTheReport:Files.WorkingDirectoryRemoved")
kostrel_e2e_tests_under(qemu ${launcher} GROUPS ${host_e2e_groups})

# The program gives the build machine's bytes, run for run: reports on the
# bundled table and on a table of mixed number forms, failures, an endless
# answer and an empty input (the scripts of the Windows comparison, with
# qemu-run as the launcher).
add_test(NAME kostrel_same_as_host
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/same_reports.sh
    ${host_build}/kostrel $<TARGET_FILE:kostrel> ${PROJECT_SOURCE_DIR})
# kostrel-series writes the build machine's CSV and JSON: a range, an epochs
# list and a sample table, and refusals.
add_test(NAME kostrel_series_same_as_host
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/same_series_output.sh
    ${host_build}/kostrel-series/kostrel-series $<TARGET_FILE:kostrel-series> ${PROJECT_SOURCE_DIR})
set_tests_properties(kostrel_same_as_host kostrel_series_same_as_host PROPERTIES TIMEOUT 900
  ENVIRONMENT "WINE_RUN=${launcher};TARGET_SYSTEM=Linux")

# The page's own shortest text of a double against this system's
# std::to_chars (tests/web_compat.cmake), on this processor too.
include(${CMAKE_CURRENT_SOURCE_DIR}/web_compat.cmake)
