# The build machine's own build of this tree, for the tests of a cross
# build (Windows under Wine, other processors under qemu): its end-to-end
# tests start the cross-built program through the emulator and expect of it
# the bytes they expect of the build machine's program, and its programs
# give the reference bytes of the comparisons. It is the release build
# (build/release, -DKOSTREL_HOST_BUILD=... names another), not a second
# build of the tree: the cross build's `host_build` step brings it up to
# date (configuring it with the release preset first when it is not there
# yet), one build at a time. Defines host_build (its folder),
# host_e2e_groups, and kostrel_e2e_tests_under (below).
#
# Run as a script (cmake -P) it is that step:
#   -DSOURCE=<tree> -DBUILD=<host build> -DTARGETS=<target;...>
if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EXISTS ${BUILD}/CMakeCache.txt)
    if(NOT BUILD STREQUAL "${SOURCE}/build/release")
      message(FATAL_ERROR "${BUILD} is not a configured build: configure it, or leave KOSTREL_HOST_BUILD as it is")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --preset release WORKING_DIRECTORY ${SOURCE} COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(target_args)
  foreach(target ${TARGETS})
    list(APPEND target_args --target ${target})
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} ${target_args} COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()

set(KOSTREL_HOST_BUILD ${PROJECT_SOURCE_DIR}/build/release CACHE PATH
  "the build machine's build of this tree whose programs and end-to-end tests the cross build's tests use")
set(host_build ${KOSTREL_HOST_BUILD})
set(host_e2e_groups command_line dialog files file_kinds report terminal)
set(host_targets kostrel kostrel-series)
foreach(group ${host_e2e_groups})
  list(APPEND host_targets e2e_${group}_test)
endforeach()
find_program(FLOCK flock REQUIRED)
add_custom_target(host_build ALL
  COMMAND ${FLOCK} ${host_build}.lock ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${host_build}
    "-DTARGETS=${host_targets}" -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Bringing the build machine's build ${host_build} up to date"
  USES_TERMINAL VERBATIM)

# The end-to-end tests of the build machine's build against the cross-built
# program, one test per group, named e2e_<group>_under_<emulator>:
#   kostrel_e2e_tests_under(EMULATOR LAUNCHER GROUPS group... [FIXTURE name]
#                           [ENVIRONMENT var=value...])
# The tests start the program through LAUNCHER and expect of it the bytes
# they expect of the build machine's program. A group runs the tests that
# e2e_filter_<group> selects (a --gtest_filter), where it is set, else all.
function(kostrel_e2e_tests_under emulator launcher)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FIXTURE" "GROUPS;ENVIRONMENT")
  set(environment ${arg_ENVIRONMENT} "KOSTREL_PROGRAM=$<TARGET_FILE:kostrel>" "KOSTREL_LAUNCHER=${launcher}")
  foreach(group ${arg_GROUPS})
    set(filter "*")
    if(DEFINED e2e_filter_${group})
      set(filter "${e2e_filter_${group}}")
    endif()
    set(name e2e_${group}_under_${emulator})
    add_test(NAME ${name} COMMAND ${host_build}/tests/e2e_${group}_test --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT "${environment}")
    if(arg_FIXTURE)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${arg_FIXTURE})
    endif()
  endforeach()
endfunction()
