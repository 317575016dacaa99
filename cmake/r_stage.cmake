# Lays out the R package's source in STAGE/kostrel for R CMD build: the
# package's own files (r/), with the library's C++ sources and headers in
# src/lib, the generated version.h, and the bundled table for
# kostrel_table(NULL). Whole folders are copied by pattern, so that a file
# added to the library is in the package without naming it here.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DSTAGE=... -DVERSION=... -P r_stage.cmake
set(package ${STAGE}/kostrel)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${package})
file(COPY ${SOURCE_DIR}/r/ DESTINATION ${package})
file(COPY ${SOURCE_DIR}/src/core ${SOURCE_DIR}/src/kostrel DESTINATION ${package}/src/lib
  FILES_MATCHING PATTERN "*.cc" PATTERN "*.h")
# The POSIX system calls only (R on Windows is not a target of the package).
file(GLOB platform ${SOURCE_DIR}/src/platform/*.h ${SOURCE_DIR}/src/platform/platform.cc
  ${SOURCE_DIR}/src/platform/posix*.cc)
list(FILTER platform EXCLUDE REGEX "/win32[^/]*$")
file(COPY ${platform} DESTINATION ${package}/src/lib/platform)
file(GLOB headers ${SOURCE_DIR}/include/kostrel/*.h)
file(COPY ${headers} ${BINARY_DIR}/include/kostrel/version.h DESTINATION ${package}/src/lib/include/kostrel)
file(COPY ${SOURCE_DIR}/SCH_coeff_J-41.inp DESTINATION ${package}/inst/extdata)
# The version is the project's.
file(READ ${package}/DESCRIPTION description)
string(REGEX REPLACE "\nVersion: [^\n]*" "\nVersion: ${VERSION}" description "${description}")
file(WRITE ${package}/DESCRIPTION "${description}")
