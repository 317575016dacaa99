# Read by cpack as it starts each generator (CPACK_PROJECT_CONFIG_FILE):
# where the page kostrel.html has been built (CPACK_KOSTREL_WEB_PAGE), the
# programs' package carries it with its desktop entry (the install rules and
# cmake/package_tree.cmake), says so, and recommends xdg-utils, whose
# xdg-open the desktop entry runs; where it has not, it says nothing of it.
if(EXISTS "${CPACK_KOSTREL_WEB_PAGE}" AND NOT CPACK_DEBIAN_PROGRAMS_DESCRIPTION MATCHES "kostrel\\.html")
  string(APPEND CPACK_DEBIAN_PROGRAMS_DESCRIPTION "\n"
      "\n"
      "The page kostrel.html does the same in a web browser, opened from the\n"
      "disk, without a network: ${CPACK_PACKAGING_INSTALL_PREFIX}/share/kostrel/kostrel.html, which the\n"
      "desktop entry kostrel opens.")
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS xdg-utils)
endif()
