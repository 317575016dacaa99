# Run by cpack in the staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS):
# the man pages gzipped (-9n, as Debian's policy asks), the copyright file
# in Debian's machine-readable form, a changelog, and the override of
# lintian's tag for the program's static link (on purpose: no dynamic
# loading at start-up, a heap-free run).
set(share "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
if(NOT IS_DIRECTORY "${share}/man/man1")
  message(FATAL_ERROR "no man pages in the staged tree ${share}")
endif()
file(GLOB pages "${share}/man/man1/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
file(READ "${CPACK_RESOURCE_FILE_LICENSE}" licence)
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n .\n" licence "${licence}")
string(REGEX REPLACE "\n([^ ])" "\n \\1" licence "${licence}")
file(WRITE "${share}/doc/kostrel/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: kostrel\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 The kostrel developers\n"
     "License: MIT\n"
     " ${licence}")
file(WRITE "${share}/doc/kostrel/changelog" "kostrel (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  Fri, 18 Dec 2026 00:00:00 +0000\n")
execute_process(COMMAND gzip -9nf "${share}/doc/kostrel/changelog")
file(MAKE_DIRECTORY "${share}/lintian/overrides")
file(WRITE "${share}/lintian/overrides/kostrel"
     "# The program is linked statically on purpose: no dynamic loading at start-up.\n"
     "kostrel: statically-linked-binary [usr/bin/kostrel]\n")
