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
      -P ${CMAKE_CURRENT_SOURCE_DIR}/package/debian_packages.cmake)
  # Packs the whole build: it runs alone, after the builds of the others.
  set_tests_properties(package_debian_packages PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
endif()
