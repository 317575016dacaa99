# What `cmake --install <build> --prefix P` puts under P, by component
# (one Debian package each, cmake/package.cmake):
#   programs:     bin/kostrel, bin/kostrel-series,
#                 share/man/man1/kostrel.1, kostrel-series.1 (rules in
#                 man/CMakeLists.txt), share/doc/kostrel/README.md and
#                 its guides with their pictures, share/doc/kostrel/docs/,
#                 share/kostrel/SCH_coeff_J-41.inp, the bundled
#                 demonstration table, to try the programs with,
#                 share/kostrel/kostrel.html, the page, where it has been
#                 built (the web preset's build/web/kostrel.html, or
#                 KOSTREL_WEB_PAGE) before the install (its desktop entry
#                 comes with the packages: cmake/package_tree.cmake)
#   development:  include/kostrel/*.h,
#                 lib/libkostrel.a with libkostrel_core.a and
#                 libkostrel_platform.a, which it links, and the CMake
#                 package lib/cmake/kostrel/ (config, version and targets
#                 files; the target kostrel::kostrel), lib/pkgconfig/kostrel.pc
#   python:       the module (python/CMakeLists.txt)
# The directories are GNUInstallDirs' (lib is lib/<multiarch> on Debian when
# the build is configured with CMAKE_INSTALL_PREFIX=/usr); find_package looks
# under <prefix>/<libdir>/cmake in both layouts, so the package is found with
# CMAKE_PREFIX_PATH=P.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KOSTREL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kostrel)

install(TARGETS kostrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
if(TARGET kostrel-series)
  install(TARGETS kostrel-series RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endif()

install(TARGETS kostrel_library kostrel_core kostrel_platform EXPORT kostrelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kostrel
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/kostrel/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kostrel COMPONENT development)
install(EXPORT kostrelTargets
  NAMESPACE kostrel::
  DESTINATION ${KOSTREL_PACKAGE_DIR}
  COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kostrelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kostrelConfig.cmake
  INSTALL_DESTINATION ${KOSTREL_PACKAGE_DIR})
# 1.x releases keep the API of 1.0: find_package(kostrel 1.0) takes any 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kostrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kostrelConfig.cmake ${PROJECT_BINARY_DIR}/kostrelConfigVersion.cmake
  DESTINATION ${KOSTREL_PACKAGE_DIR} COMPONENT development)

# pkg-config: <libdir>/pkgconfig/kostrel.pc.
file(RELATIVE_PATH KOSTREL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KOSTREL_PC_TO_PREFIX "${KOSTREL_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kostrel.pc.in ${PROJECT_BINARY_DIR}/kostrel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kostrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
# The guides beside it, where the README's links lead.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT programs
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.svg")

# The bundled demonstration table (made-up numbers), to try the programs
# with before the model's own table is at hand (kostrel(1), EXAMPLES).
install(FILES ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp DESTINATION ${CMAKE_INSTALL_DATADIR}/kostrel
  COMPONENT programs)

# The page is built by another toolchain (the web preset, emscripten): it is
# taken where that build left it, when it is there at the install.
set(KOSTREL_WEB_PAGE ${PROJECT_SOURCE_DIR}/build/web/kostrel.html CACHE FILEPATH
  "the page kostrel.html to install in share/kostrel, where it has been built")
install(FILES ${KOSTREL_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/kostrel COMPONENT programs OPTIONAL)
