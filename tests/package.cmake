# The packages a user installs: cpack's .deb and .tar.gz of a release build
# with the Python module (the package then holds everything).
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND TARGET kostrel_python AND TARGET kostrel-series)
  get_target_property(kostrel_pkg_python kostrel_python KOSTREL_INTERPRETER)
  add_test(NAME package_deb_and_tgz
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package_deb_and_tgz
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DPYTHON=${kostrel_pkg_python}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -DVERSION=${PROJECT_VERSION}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/package/deb_and_tgz.cmake)
  # Packs the whole build: it runs alone, after the builds of the others.
  set_tests_properties(package_deb_and_tgz PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
endif()
