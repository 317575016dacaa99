# Packages of the installed tree, made with cpack in a build directory:
#   cpack -G DEB   kostrel_<version>_<arch>.deb, with Debian's paths
#                  (usr/bin, usr/lib/<multiarch>, usr/include, gzipped man
#                  pages, usr/share/doc/kostrel/copyright, the Python module
#                  in usr/lib/python3/dist-packages), its dependencies found
#                  by dpkg-shlibdeps (package dpkg-dev)
#   cpack -G TGZ   kostrel-<version>-Linux.tar.gz, the same tree
# The files are stripped, and cmake/package_tree.cmake gives the tree what
# Debian's policy asks beyond the install rules.
set(CPACK_PACKAGE_NAME kostrel)
set(CPACK_PACKAGE_VENDOR "The kostrel developers")
set(CPACK_PACKAGE_CONTACT "The kostrel developers <kostrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "archaeomagnetic field model KOSTREL.J-41 for Europe, 0 to 1900 AD")
set(CPACK_PACKAGE_DESCRIPTION
    "kostrel evaluates the regional archaeomagnetic field model KOSTREL.J-41\n"
    "for Europe at any epoch from 0 to 1900 AD: nine Gauss coefficients up to\n"
    "degree 2 and their 95% errors, exactly as the model's reference arithmetic\n"
    "defines them. The package holds the program kostrel, the series tool\n"
    "kostrel-series (CSV, JSON, SVG), the C++ library with its headers, CMake\n"
    "and pkg-config files, and the Python module.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_tree.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is built for one version of Python (its ABI).
if(TARGET kostrel_python)
  get_target_property(kostrel_py_version kostrel_python KOSTREL_PYTHON_VERSION)
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" kostrel_py_minor "${kostrel_py_version}")
  math(EXPR kostrel_py_next "${kostrel_py_minor} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${kostrel_py_version}), python3 (<< 3.${kostrel_py_next}), python3-numpy")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/kostrel")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
