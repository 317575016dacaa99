# Run by cpack in each staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS):
# the man pages gzipped (-9n, as Debian's policy asks), and for each Debian
# package in the tree its copyright file in Debian's machine-readable form
# and its changelog; in the programs' package the override of lintian's tag
# for the program's static link (on purpose: no dynamic loading at start-up,
# a heap-free run); where the tree holds the page (share/kostrel/kostrel.html),
# the desktop entry that opens it in the user's browser (xdg-open, of
# xdg-utils, which the package recommends: cmake/package_config.cmake).
# The .deb files have one tree each, under the component's
# directory; the tarball has one tree holding all three.
set(packages_of_programs kostrel)
set(packages_of_development libkostrel-dev)
set(packages_of_python python3-kostrel)

set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(trees)
if(IS_DIRECTORY "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}")
  list(APPEND trees "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(packages_of_${staged}${CPACK_PACKAGING_INSTALL_PREFIX} kostrel libkostrel-dev)
  if(IS_DIRECTORY "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}/lib/python3")
    list(APPEND packages_of_${staged}${CPACK_PACKAGING_INSTALL_PREFIX} python3-kostrel)
  endif()
else()
  foreach(component programs development python)
    set(tree "${staged}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
    if(IS_DIRECTORY "${tree}")
      list(APPEND trees "${tree}")
      set(packages_of_${tree} ${packages_of_${component}})
    endif()
  endforeach()
endif()
if(NOT trees)
  message(FATAL_ERROR "no staged tree under ${staged}")
endif()

file(READ "${CPACK_RESOURCE_FILE_LICENSE}" licence)
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n .\n" licence "${licence}")
string(REGEX REPLACE "\n([^ ])" "\n \\1" licence "${licence}")

foreach(tree IN LISTS trees)
  file(GLOB pages "${tree}/share/man/man1/*.1")
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip ${page} failed")
    endif()
  endforeach()
  foreach(package IN LISTS packages_of_${tree})
    set(doc "${tree}/share/doc/${package}")
    file(WRITE "${doc}/copyright"
         "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
         "Upstream-Name: kostrel\n"
         "\n"
         "Files: *\n"
         "Copyright: 2026 The kostrel developers\n"
         "License: MIT\n"
         " ${licence}")
    file(WRITE "${doc}/changelog" "${package} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
         "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
         " -- ${CPACK_PACKAGE_CONTACT}  Fri, 18 Dec 2026 00:00:00 +0000\n")
    execute_process(COMMAND gzip -9nf "${doc}/changelog")
  endforeach()
  if(EXISTS "${tree}/bin/kostrel")
    file(MAKE_DIRECTORY "${tree}/share/lintian/overrides")
    file(WRITE "${tree}/share/lintian/overrides/kostrel"
         "# The program is linked statically on purpose: no dynamic loading at start-up.\n"
         "kostrel: statically-linked-binary [usr/bin/kostrel]\n")
    if(EXISTS "${tree}/share/kostrel/kostrel.html")
      set(page "${CPACK_PACKAGING_INSTALL_PREFIX}/share/kostrel/kostrel.html")
      configure_file("${CMAKE_CURRENT_LIST_DIR}/kostrel.desktop.in" "${tree}/share/applications/kostrel.desktop" @ONLY)
      file(APPEND "${tree}/share/lintian/overrides/kostrel"
           "# The desktop entry opens the page in the user's browser with xdg-open (recommended: xdg-utils).\n"
           "kostrel: desktop-command-not-in-package xdg-open [usr/share/applications/kostrel.desktop*]\n")
    endif()
  endif()
endforeach()
