# The packages a user installs: cpack's three .deb files and the .tar.gz of
# a release build with the Python module, installed and removed with dpkg in
# a root of the test's own.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND TARGET kostrel_python AND TARGET kostrel-series)
  get_target_property(kostrel_pkg_python kostrel_python KOSTREL_INTERPRETER)
  add_test(NAME package_debian_packages
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_debian_packages
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DPYTHON=${kostrel_pkg_python}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -DVERSION=${PROJECT_VERSION}
      -DPAGE=${KOSTREL_WEB_PAGE}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/package/debian_packages.cmake)
  # Packs the whole build: it runs alone, after the builds of the others.
  set_tests_properties(package_debian_packages PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
  # The same test from the web build (tests/web/CMakeLists.txt), once the
  # page is built: it packs this build, with these inputs.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/package_debian_packages_inputs.cmake
    "set(BUILD_DIR [[${PROJECT_BINARY_DIR}]])\n"
    "set(SOURCE_DIR [[${PROJECT_SOURCE_DIR}]])\n"
    "set(CPACK [[${CMAKE_CPACK_COMMAND}]])\n"
    "set(PYTHON [[${kostrel_pkg_python}]])\n"
    "set(LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])\n"
    "set(VERSION [[${PROJECT_VERSION}]])\n"
    "set(BUILD_PAGE [[${KOSTREL_WEB_PAGE}]])\n")
endif()
