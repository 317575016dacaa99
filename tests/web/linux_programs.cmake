# The Linux programs the page is compared with, built where they are not
# yet (a clean clone): the release preset's kostrel and kostrel-series, and
# the printer of the shortest texts' corpus (tests/web_compat.cmake).
#   cmake -DSOURCE=<source tree> -DBUILD=<linux build> -P linux_programs.cmake
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  if(NOT BUILD STREQUAL "${SOURCE}/build/release")
    message(FATAL_ERROR "${BUILD} is not a configured build: configure it, or leave KOSTREL_LINUX_BUILD as it is")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --preset release WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --preset release failed (${status})")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target kostrel kostrel-series web_compat_to_chars_corpus RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building kostrel, kostrel-series and web_compat_to_chars_corpus in ${BUILD} failed (${status})")
endif()
