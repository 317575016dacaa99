# The Debian packages of the Linux build made once the page is built, with
# the page in the programs' package: the test of tests/package/
# debian_packages.cmake, run on the Linux build (brought up to date
# first: cpack packs all of it) with the inputs that its configure wrote.
#   cmake -DLINUX_BUILD=<release build> -DPAGE=<kostrel.html> -DWORK_DIR=<folder> -P debian_packages.cmake
set(inputs ${LINUX_BUILD}/tests/package_debian_packages_inputs.cmake)
if(NOT EXISTS ${inputs})
  message(FATAL_ERROR "${LINUX_BUILD} makes no Debian packages (${inputs} is missing): configure it with the release preset")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${LINUX_BUILD} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building ${LINUX_BUILD} failed (${status})")
endif()
include(${inputs})
if(NOT BUILD_PAGE STREQUAL PAGE)
  message(FATAL_ERROR "${LINUX_BUILD} packs the page ${BUILD_PAGE}, not ${PAGE}: configure it with -DKOSTREL_WEB_PAGE=${PAGE}")
endif()
set(REQUIRE_PAGE ON)
include(${CMAKE_CURRENT_LIST_DIR}/../package/debian_packages.cmake)
