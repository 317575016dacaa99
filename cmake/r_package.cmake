# The R package `kostrel` (r/): its source tarball kostrel_VERSION.tar.gz in
# the build folder, made by R CMD build from a staging copy that holds the
# library's sources (cmake/r_stage.cmake), so that it compiles offline with
# nothing but R and a compiler: its binding uses R's own C API alone.
# Skipped, with a message, without R.
find_program(KOSTREL_R_EXECUTABLE R)
if(NOT KOSTREL_R_EXECUTABLE)
  message(STATUS "kostrel R package: skipped, no R (install r-base-dev)")
  return()
endif()
message(STATUS "kostrel R package: kostrel_${PROJECT_VERSION}.tar.gz with ${KOSTREL_R_EXECUTABLE}")

set(KOSTREL_R_STAGE ${PROJECT_BINARY_DIR}/r-package)
set(KOSTREL_R_TARBALL ${PROJECT_BINARY_DIR}/kostrel_${PROJECT_VERSION}.tar.gz)
file(GLOB_RECURSE kostrel_r_inputs CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/r/* ${PROJECT_SOURCE_DIR}/src/core/* ${PROJECT_SOURCE_DIR}/src/kostrel/* ${PROJECT_SOURCE_DIR}/src/series/*
  ${PROJECT_SOURCE_DIR}/src/platform/* ${PROJECT_SOURCE_DIR}/include/kostrel/*)
add_custom_command(OUTPUT ${KOSTREL_R_TARBALL}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${PROJECT_BINARY_DIR}
          -DSTAGE=${KOSTREL_R_STAGE} -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/r_stage.cmake
  # R CMD build installs the package to build its vignette (knitr's
  # markdown engine: knitr and markdown, no pandoc).
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND} -E env MAKEFLAGS=-j4
          ${KOSTREL_R_EXECUTABLE} --vanilla --quiet CMD build
          --no-manual ${KOSTREL_R_STAGE}/kostrel
  DEPENDS ${kostrel_r_inputs} ${PROJECT_BINARY_DIR}/include/kostrel/version.h
          ${PROJECT_SOURCE_DIR}/cmake/r_stage.cmake ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp
          ${PROJECT_SOURCE_DIR}/metadata.json
  COMMENT "R CMD build: kostrel_${PROJECT_VERSION}.tar.gz"
  VERBATIM)
add_custom_target(kostrel_r_package ALL DEPENDS ${KOSTREL_R_TARBALL})
