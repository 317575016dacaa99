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

# The package as Debian's R packages are made, r-cran-kostrel_VERSION_ARCH.deb
# (cmake/r_deb.cmake), where the machine has dpkg-deb and dpkg-shlibdeps.
find_program(KOSTREL_DPKG_DEB dpkg-deb)
find_program(KOSTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KOSTREL_DPKG_DEB AND KOSTREL_DPKG_SHLIBDEPS)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE kostrel_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(KOSTREL_R_DEB ${PROJECT_BINARY_DIR}/r-cran-kostrel_${PROJECT_VERSION}_${kostrel_deb_arch}.deb)
  add_custom_command(OUTPUT ${KOSTREL_R_DEB}
    COMMAND ${CMAKE_COMMAND} -DR=${KOSTREL_R_EXECUTABLE} -DTARBALL=${KOSTREL_R_TARBALL}
            -DWORK=${PROJECT_BINARY_DIR}/r-deb -DOUT=${KOSTREL_R_DEB} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/r_deb.cmake
    DEPENDS ${KOSTREL_R_TARBALL} ${PROJECT_SOURCE_DIR}/cmake/r_deb.cmake ${PROJECT_SOURCE_DIR}/metadata.json
    COMMENT "r-cran-kostrel_${PROJECT_VERSION}_${kostrel_deb_arch}.deb"
    VERBATIM)
  add_custom_target(kostrel_r_deb ALL DEPENDS ${KOSTREL_R_DEB})
else()
  message(STATUS "kostrel R package: no r-cran-kostrel .deb (install dpkg-dev)")
endif()
