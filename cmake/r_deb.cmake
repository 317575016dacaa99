# Makes r-cran-kostrel_VERSION_ARCH.deb from the R package's tarball, as
# Debian's R packages are laid out: R CMD INSTALL into a staging tree under
# /usr/lib/R/site-library/kostrel, the compiled library stripped and not
# executable, the package's LICENSE in Debian's copyright file instead, a
# changelog, and the Depends of Debian's R packages (r-base-core of at
# least this R, the r-api-N that it provides) with those of the compiled
# code (dpkg-shlibdeps).
#   cmake -DR=... -DTARBALL=... -DWORK=... -DOUT=... -DSOURCE_DIR=... -P r_deb.cmake
include(${SOURCE_DIR}/cmake/metadata.cmake)
set(package r-cran-kostrel)
set(root ${WORK}/root)
set(library ${root}/usr/lib/R/site-library)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${library} ${root}/DEBIAN ${root}/usr/share/doc/${package})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run("R CMD INSTALL" ${CMAKE_COMMAND} -E env MAKEFLAGS=-j4 R_LIBS_USER=${WORK}/none R_LIBS_SITE=${WORK}/none
    ${R} --vanilla --quiet CMD INSTALL --no-test-load -l ${library} ${TARBALL})
set(installed ${library}/kostrel)
# Debian keeps a package's licence in its copyright file only.
file(REMOVE ${installed}/LICENSE)
file(GLOB_RECURSE shared ${installed}/libs/*.so)
foreach(so ${shared})
  run("strip ${so}" strip --strip-unneeded --remove-section=.comment --remove-section=.note ${so})
  file(CHMOD ${so} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# The R that built it, and the r-api-N it provides.
run("R's version" ${R} --vanilla --quiet -s -e "cat(as.character(getRversion()))")
set(r_version "${run_output}")
run("dpkg-query r-base-core" dpkg-query -W -f=\${Provides} r-base-core)
string(REGEX MATCH "r-api-[0-9.]+" r_api "${run_output}")
if(NOT r_api)
  message(FATAL_ERROR "r-base-core provides no r-api-N: ${run_output}")
endif()
# The compiled code's libraries, as dpkg-shlibdeps finds them (it wants a
# debian/control beside it).
file(MAKE_DIRECTORY ${WORK}/shlibs/debian)
file(WRITE ${WORK}/shlibs/debian/control "Source: ${package}\n\nPackage: ${package}\nArchitecture: any\n")
set(shlibs_depends "")
foreach(so ${shared})
  execute_process(COMMAND dpkg-shlibdeps -O -e${so} WORKING_DIRECTORY ${WORK}/shlibs
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps ${so} failed:\n${err}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" out "${out}")
  set(shlibs_depends "${out}")
endforeach()
run("dpkg --print-architecture" dpkg --print-architecture)
set(arch "${run_output}")

# Copyright and changelog, as the project's other packages have them.
file(READ ${SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n .\n" licence "${licence}")
string(REGEX REPLACE "\n([^ ])" "\n \\1" licence "${licence}")
set(doc ${root}/usr/share/doc/${package})
file(WRITE ${doc}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: kostrel\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 ${KOSTREL_METADATA_MAINTAINER}\n"
     "License: ${KOSTREL_METADATA_LICENCE}\n"
     " ${licence}")
file(WRITE ${doc}/changelog "${package} (${KOSTREL_METADATA_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${KOSTREL_METADATA_VERSION}.\n\n"
     " -- ${KOSTREL_METADATA_MAINTAINER} <${KOSTREL_METADATA_EMAIL}>  Fri, 18 Dec 2026 00:00:00 +0000\n")
run("gzip changelog" gzip -9nf ${doc}/changelog)

# Every file 0644 and every folder 0755, as dh_fixperms leaves them.
file(GLOB_RECURSE files ${root}/usr/*)
foreach(f ${files})
  file(CHMOD ${f} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(GLOB_RECURSE folders LIST_DIRECTORIES true ${root}/usr/*)
foreach(d ${folders})
  if(IS_DIRECTORY ${d})
    file(CHMOD ${d} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
         WORLD_EXECUTE)
  endif()
endforeach()

run("du" du -sk --apparent-size ${root}/usr)
string(REGEX MATCH "^[0-9]+" size "${run_output}")
file(WRITE ${root}/DEBIAN/control
     "Package: ${package}\n"
     "Version: ${KOSTREL_METADATA_VERSION}\n"
     "Architecture: ${arch}\n"
     "Maintainer: ${KOSTREL_METADATA_MAINTAINER} <${KOSTREL_METADATA_EMAIL}>\n"
     "Installed-Size: ${size}\n"
     "Depends: r-base-core (>= ${r_version}), ${r_api}, ${shlibs_depends}\n"
     "Suggests: r-cran-testthat, r-cran-processx, r-cran-tibble, r-cran-data.table, r-cran-knitr, r-cran-markdown\n"
     "Section: gnu-r\n"
     "Priority: optional\n"
     "Homepage: ${KOSTREL_METADATA_HOMEPAGE}\n"
     "Description: GNU R archaeomagnetic field model KOSTREL.J-41 for Europe\n"
     " The R package kostrel evaluates the regional archaeomagnetic field model\n"
     " KOSTREL.J-41 for Europe at any epoch from 0 to 1900 AD: nine Gauss\n"
     " coefficients up to degree 2 and their 95% errors, the same doubles as\n"
     " the kostrel program's, as data frames, with a plot in base graphics.\n"
     " .\n"
     " The model's coefficient table is not included: the bundled table holds\n"
     " made-up numbers for trying the software.\n")
run("dpkg-deb --build" dpkg-deb --build --root-owner-group -Zxz ${root} ${OUT})
message(STATUS "made ${OUT}")
