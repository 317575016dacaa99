# Packages of the installed tree, made with cpack in a build directory:
#   cpack -G DEB   three packages, Debian's way, one per install component
#                  (cmake/install.cmake), with Debian's paths (usr/bin,
#                  usr/lib/<multiarch>, usr/include, gzipped man pages,
#                  usr/share/doc/<package>/copyright and changelog.gz):
#                    kostrel_<version>_<arch>.deb          the two programs
#                                                          and their man pages,
#                                                          and the page with
#                                                          its desktop entry
#                                                          where it was built
#                    libkostrel-dev_<version>_<arch>.deb   headers, library,
#                                                          CMake and pkg-config
#                    python3-kostrel_<version>_<arch>.deb  the Python module
#                  each with its own dependencies, found by dpkg-shlibdeps
#                  (package dpkg-dev) in its own files: so the programs
#                  depend on neither Python nor NumPy
#   cpack -G TGZ   kostrel-<version>-Linux.tar.gz, the three trees in one
# The files are stripped, and cmake/package_tree.cmake gives each tree what
# Debian's policy asks beyond the install rules.
# The name, maintainer and homepage: metadata.json (cmake/metadata.cmake).
set(CPACK_PACKAGE_NAME ${KOSTREL_METADATA_NAME})
set(CPACK_PACKAGE_VENDOR "${KOSTREL_METADATA_MAINTAINER}")
set(CPACK_PACKAGE_CONTACT "${KOSTREL_METADATA_MAINTAINER} <${KOSTREL_METADATA_EMAIL}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_tree.cmake)
# Read by cpack when it runs: whether the page is there to be packed.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_config.cmake)
set(CPACK_KOSTREL_WEB_PAGE ${KOSTREL_WEB_PAGE})

# The descriptions: the synopsis line, then the long text, one text each
# (not a CMake list, whose `;` would reach the control file), lines of at
# most 80 columns. No CPACK_PACKAGE_DESCRIPTION_SUMMARY: cpack would put it
# above each package's own synopsis.
set(kostrel_model_text
    "The regional archaeomagnetic field model KOSTREL.J-41 for Europe at any\n"
    "epoch from 0 to 1900 AD: nine Gauss coefficients up to degree 2 and their\n"
    "95% errors, exactly as the model's reference arithmetic defines them.\n"
    "\n")
string(CONCAT kostrel_programs_text ${kostrel_model_text}
    "This package holds the program kostrel, which reports the model at the\n"
    "epochs typed at its prompt, and the series tool kostrel-series, which\n"
    "writes the model over a range or a list of epochs as CSV or JSON and\n"
    "draws it as a plot in SVG, PDF or PNG.")
string(CONCAT kostrel_development_text ${kostrel_model_text}
    "This package holds the C++20 library libkostrel (static), its headers,\n"
    "its CMake package (find_package(kostrel), target kostrel::kostrel) and\n"
    "its pkg-config file.")
string(CONCAT kostrel_python_text ${kostrel_model_text}
    "This package holds the Python 3 module kostrel, which evaluates the model\n"
    "at the epochs of NumPy arrays.")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
if(TARGET kostrel_python)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KOSTREL_METADATA_HOMEPAGE}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME kostrel)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "archaeomagnetic field model KOSTREL.J-41 for Europe, 0 to 1900 AD\n${kostrel_programs_text}")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkostrel-dev)
# A static library and headers, so dpkg-shlibdeps finds nothing: what a
# program built against it needs is the C++ standard library that the
# archive was compiled with (GCC's, of the compiler's major version), whose
# headers and archive come with that version's libstdc++ package.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(REGEX MATCH "^[0-9]+" kostrel_gcc_major "${CMAKE_CXX_COMPILER_VERSION}")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libstdc++-${kostrel_gcc_major}-dev")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "C++ library of the archaeomagnetic field model KOSTREL.J-41\n${kostrel_development_text}")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kostrel)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "Python 3 module of the archaeomagnetic field model KOSTREL.J-41\n${kostrel_python_text}")
# The module is built for one version of Python (its ABI), and imports NumPy.
if(TARGET kostrel_python)
  get_target_property(kostrel_py_version kostrel_python KOSTREL_PYTHON_VERSION)
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" kostrel_py_minor "${kostrel_py_version}")
  math(EXPR kostrel_py_next "${kostrel_py_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${kostrel_py_version}), python3 (<< 3.${kostrel_py_next}), python3-numpy")
endif()

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
