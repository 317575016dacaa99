# What the R package's tarball holds: the library's sources and headers, the
# generated version.h, the binding's own header over R's C API (no cpp11),
# the bundled table and the citation, everything to compile offline; and
# nothing compiled nor made by configure.
#   cmake -DTARBALL=... -DVERSION=... -P tarball_contents.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tzf ${TARBALL} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${TARBALL}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
foreach(wanted
    kostrel/DESCRIPTION kostrel/NAMESPACE kostrel/NEWS.md kostrel/LICENSE kostrel/configure kostrel/configure.win
    kostrel/cleanup kostrel/src/lib/platform/win32.cc kostrel/src/lib/platform/win32_common.h
    kostrel/inst/CITATION kostrel/inst/extdata/SCH_coeff_J-41.inp
    kostrel/src/Makevars.in kostrel/src/kostrel_r.cpp kostrel/src/r_calls.h
    kostrel/src/lib/include/kostrel/kostrel.h kostrel/src/lib/include/kostrel/text.h
    kostrel/src/lib/include/kostrel/version.h
    kostrel/src/lib/core/gauss_coefficients.cc kostrel/src/lib/core/report.cc
    kostrel/src/lib/kostrel/evaluate.cc kostrel/src/lib/kostrel/report.cc
    kostrel/src/lib/platform/platform.cc kostrel/src/lib/platform/posix.cc
    kostrel/man/kostrel_evaluate.Rd kostrel/tests/testthat.R
    kostrel/vignettes/kostrel.Rmd kostrel/inst/doc/kostrel.html kostrel/inst/doc/kostrel.Rmd kostrel/inst/doc/kostrel.R)
  if(NOT wanted IN_LIST entries)
    message(FATAL_ERROR "${TARBALL} lacks ${wanted}")
  endif()
endforeach()
foreach(entry ${entries})
  if(entry MATCHES "\\.(o|so|a|dll)$|/src/Makevars(\\.win)?$|CMakeLists\\.txt$|/vendor/|cpp11")
    message(FATAL_ERROR "${TARBALL} holds ${entry}")
  endif()
endforeach()
string(REGEX MATCH "kostrel_([^/]*)\\.tar\\.gz$" name "${TARBALL}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${TARBALL} is not version ${VERSION}")
endif()
