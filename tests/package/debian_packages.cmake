# cmake -P script of the test package_debian_packages (tests/package.cmake):
# makes the packages as a user would (cpack -G DEB: kostrel, libkostrel-dev,
# python3-kostrel; cpack -G TGZ), checks each .deb with lintian and its
# control fields with dpkg-deb -f, then installs and removes them with dpkg
# into a root of its own (dpkg --root: the machine's own files and package
# database are never touched), alone and together, and runs the programs and
# the module from the installed root. The tarball holds the debs' files.
#
# The installs check the dependencies for real: the root's package database
# starts as a copy of the machine's (so libc6, libcairo2, python3-numpy, ...
# count as installed), and for the first round a copy without any Python
# package, into which the programs and the library install while the module
# is refused for want of python3 and python3-numpy.
#
# The programs' package holds the page and its desktop entry exactly when
# the page has been built (PAGE, the build's KOSTREL_WEB_PAGE, is there):
# a release build's own test may run before the web build, whose test then
# packs it again with the page (REQUIRE_PAGE, tests/web/CMakeLists.txt).
# Inputs: BUILD_DIR, SOURCE_DIR, WORK_DIR, CPACK, PYTHON, LIBDIR, VERSION,
# PAGE, REQUIRE_PAGE.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

set(with_page OFF)
if(PAGE AND EXISTS ${PAGE})
  set(with_page ON)
elseif(REQUIRE_PAGE)
  message(FATAL_ERROR "no page at ${PAGE}: build the web preset first")
endif()
message(STATUS "the page ${PAGE}: ${with_page}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/tgz)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(packages kostrel libkostrel-dev python3-kostrel)
foreach(package IN LISTS packages)
  set(deb_${package} ${WORK_DIR}/${package}_${VERSION}_${arch}.deb)
endforeach()
set(tgz ${WORK_DIR}/kostrel-${VERSION}-Linux.tar.gz)
run("cpack -G DEB" ${CMAKE_COMMAND} -E chdir ${BUILD_DIR} ${CPACK} -G DEB -B ${WORK_DIR})
# Every package states its dependencies (none is left for cpack to warn of).
string(FIND "${run_output}" "CPACK_DEBIAN_PACKAGE_DEPENDS not set" at)
if(NOT at LESS 0)
  message(FATAL_ERROR "cpack -G DEB left a package without dependencies:\n${run_output}")
endif()
run("cpack -G TGZ" ${CMAKE_COMMAND} -E chdir ${BUILD_DIR} ${CPACK} -G TGZ -B ${WORK_DIR})
file(GLOB made ${WORK_DIR}/*.deb)
list(SORT made)
expect_equal("the .deb files" "${made}" "${deb_kostrel};${deb_libkostrel-dev};${deb_python3-kostrel}")
if(NOT EXISTS ${tgz})
  message(FATAL_ERROR "not made: ${tgz}")
endif()

# lintian: no error and no warning (information only), for each package.
execute_process(COMMAND lintian --tag-display-limit 0 ${made} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${out}")
if(NOT status EQUAL 0 OR complaints)
  message(FATAL_ERROR "lintian (${status}):\n${out}\n${err}")
endif()

# The control fields, as dpkg shows them (lintian does not read the text).
function(expect_field package field expected)
  run("dpkg-deb -f ${package} ${field}" dpkg-deb -f ${deb_${package}} ${field})
  expect_equal("${package}'s ${field}" "${run_output}" "${expected}")
endfunction()
set(model_text
    " The regional archaeomagnetic field model KOSTREL.J-41 for Europe at any\n"
    " epoch from 0 to 1900 AD: nine Gauss coefficients up to degree 2 and their\n"
    " 95% errors, exactly as the model's reference arithmetic defines them.\n"
    " .\n")
string(CONCAT text "archaeomagnetic field model KOSTREL.J-41 for Europe, 0 to 1900 AD\n" ${model_text}
    " This package holds the program kostrel, which reports the model at the\n"
    " epochs typed at its prompt, and the series tool kostrel-series, which\n"
    " writes the model over a range or a list of epochs as CSV or JSON and\n"
    " draws it as a plot in SVG, PDF or PNG.\n")
if(with_page)
  string(APPEND text
      " .\n"
      " The page kostrel.html does the same in a web browser, opened from the\n"
      " disk, without a network: /usr/share/kostrel/kostrel.html, which the\n"
      " desktop entry kostrel opens.\n")
endif()
expect_field(kostrel Description "${text}")
# xdg-utils, whose xdg-open the desktop entry runs, only with the page.
run("dpkg-deb -f kostrel" dpkg-deb -f ${deb_kostrel})
string(REGEX MATCH "(^|\n)Recommends:[^\n]*" recommends "${run_output}")
if(with_page)
  expect_equal("kostrel's Recommends" "${recommends}" "\nRecommends: xdg-utils")
else()
  expect_equal("kostrel's Recommends" "${recommends}" "")
endif()
string(CONCAT text "C++ library of the archaeomagnetic field model KOSTREL.J-41\n" ${model_text}
    " This package holds the C++20 library libkostrel (static), its headers,\n"
    " its CMake package (find_package(kostrel), target kostrel::kostrel) and\n"
    " its pkg-config file.\n")
expect_field(libkostrel-dev Description "${text}")
string(CONCAT text "Python 3 module of the archaeomagnetic field model KOSTREL.J-41\n" ${model_text}
    " This package holds the Python 3 module kostrel, which evaluates the model\n"
    " at the epochs of NumPy arrays.\n")
expect_field(python3-kostrel Description "${text}")
set(sections science libdevel python)
foreach(package section IN ZIP_LISTS packages sections)
  expect_field(${package} Package "${package}\n")
  expect_field(${package} Version "${VERSION}\n")
  expect_field(${package} Architecture "${arch}\n")
  expect_field(${package} Section "${section}\n")
  expect_field(${package} Maintainer "The kostrel developers <kostrel@example.org>\n")
  expect_field(${package} Homepage "https://example.org/kostrel\n")
endforeach()
# Depends: the programs take the C and C++ runtimes and cairo, never Python
# or NumPy; the library (a static library and headers), the C++ standard
# library it was compiled with; the module, its own version of Python and NumPy.
run("dpkg-deb -f kostrel Depends" dpkg-deb -f ${deb_kostrel} Depends)
set(depends "${run_output}")
foreach(dependency "libc6 (>= " "libstdc++6 (>= " "libcairo2 (>= ")
  string(FIND "${depends}" "${dependency}" at)
  if(at LESS 0)
    message(FATAL_ERROR "kostrel's Depends lacks ${dependency}: ${depends}")
  endif()
endforeach()
if(depends MATCHES "python|numpy")
  message(FATAL_ERROR "kostrel depends on Python: ${depends}")
endif()
run("dpkg-deb -f libkostrel-dev" dpkg-deb -f ${deb_libkostrel-dev})
if(run_output MATCHES "(^|\n)Pre-Depends:" OR NOT run_output MATCHES "\nDepends: libstdc\\+\\+-[0-9]+-dev\n")
  message(FATAL_ERROR "libkostrel-dev's dependencies:\n${run_output}")
endif()
execute_process(COMMAND ${PYTHON} -c "import sys; print('%d.%d' % sys.version_info[:2], sys.version_info[1] + 1)"
                OUTPUT_VARIABLE version_words OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE " " ";" version_words "${version_words}")
list(GET version_words 0 py_version)
list(GET version_words 1 py_next)
run("dpkg-deb -f python3-kostrel Depends" dpkg-deb -f ${deb_python3-kostrel} Depends)
string(FIND "${run_output}" "python3 (>= ${py_version}), python3 (<< 3.${py_next}), python3-numpy, libc6 (>= " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "python3-kostrel's Depends: ${run_output}")
endif()

# Each package's files (dpkg-deb -c; directories left out).
function(files_of package out)
  run("dpkg-deb -c ${package}" dpkg-deb -c ${deb_${package}})
  string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" lines "${run_output}")
  string(REPLACE "./" "" lines "${lines}")
  string(REPLACE "\n" "" lines "${lines}")
  list(SORT lines)
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
files_of(kostrel files)
set(expected
  "usr/bin/kostrel;usr/bin/kostrel-series;usr/share/doc/kostrel/README.md;usr/share/doc/kostrel/changelog.gz;usr/share/doc/kostrel/copyright;usr/share/doc/kostrel/docs/development.md;usr/share/doc/kostrel/docs/faq.md;usr/share/doc/kostrel/docs/kostrel-page.png;usr/share/doc/kostrel/docs/kostrel-series-plot.svg;usr/share/doc/kostrel/docs/kostrel-series.md;usr/share/doc/kostrel/docs/library.md;usr/share/doc/kostrel/docs/octave.md;usr/share/doc/kostrel/docs/page.md;usr/share/doc/kostrel/docs/program.md;usr/share/doc/kostrel/docs/publishing.md;usr/share/doc/kostrel/docs/python.md;usr/share/doc/kostrel/docs/python_series.png;usr/share/doc/kostrel/docs/r.md;usr/share/doc/kostrel/docs/systems.md;usr/share/kostrel/SCH_coeff_J-41.inp;usr/share/lintian/overrides/kostrel;usr/share/man/man1/kostrel-series.1.gz;usr/share/man/man1/kostrel.1.gz")
if(with_page)
  list(APPEND expected usr/share/applications/kostrel.desktop usr/share/kostrel/kostrel.html)
  list(SORT expected)
endif()
expect_equal("kostrel's files" "${files}" "${expected}")
files_of(libkostrel-dev files)
expect_equal("libkostrel-dev's files" "${files}"
  "usr/include/kostrel/kostrel.h;usr/include/kostrel/limits.h;usr/include/kostrel/text.h;usr/include/kostrel/typed_epoch.h;usr/include/kostrel/version.h;usr/${LIBDIR}/cmake/kostrel/kostrelConfig.cmake;usr/${LIBDIR}/cmake/kostrel/kostrelConfigVersion.cmake;usr/${LIBDIR}/cmake/kostrel/kostrelTargets-release.cmake;usr/${LIBDIR}/cmake/kostrel/kostrelTargets.cmake;usr/${LIBDIR}/libkostrel.a;usr/${LIBDIR}/libkostrel_core.a;usr/${LIBDIR}/libkostrel_platform.a;usr/${LIBDIR}/pkgconfig/kostrel.pc;usr/share/doc/libkostrel-dev/changelog.gz;usr/share/doc/libkostrel-dev/copyright")
files_of(python3-kostrel files)
string(REGEX MATCH "usr/lib/python3/dist-packages/kostrel\\.cpython-[^;]*\\.so" module "${files}")
expect_equal("python3-kostrel's files" "${files}"
  "${module};usr/lib/python3/dist-packages/kostrel.pyi;usr/share/doc/python3-kostrel/changelog.gz;usr/share/doc/python3-kostrel/copyright")

# dpkg into a root of its own, its database seeded from the machine's.
find_program(FAKEROOT fakeroot)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_root)
if(NOT uid STREQUAL "0")
  if(NOT FAKEROOT)
    message(FATAL_ERROR "dpkg --root needs root or fakeroot (install the package fakeroot)")
  endif()
  set(as_root ${FAKEROOT})
endif()
function(new_root root keep_python)
  file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates ${root}/var/lib/dpkg/triggers)
  file(TOUCH ${root}/var/lib/dpkg/available)
  run("seeding ${root}" ${PYTHON} -c [[
import re, sys
stanzas = open('/var/lib/dpkg/status', encoding='utf-8', errors='surrogateescape').read().split('\n\n')
if sys.argv[2] == 'no-python':
    stanzas = [s for s in stanzas if not re.search(r'^Package: (lib)?python', s, re.M)]
open(sys.argv[1], 'w', encoding='utf-8', errors='surrogateescape').write('\n\n'.join(stanzas))
]] ${root}/var/lib/dpkg/status ${keep_python})
endfunction()
# dpkg(root what args...): dpkg's status and output in dpkg_status, dpkg_output.
function(dpkg root)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=/usr/local/sbin:/usr/sbin:/sbin:$ENV{PATH}
                  ${as_root} dpkg --root=${root} --log=/dev/null --force-not-root ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(dpkg_status ${status} PARENT_SCOPE)
  set(dpkg_output "${out}${err}" PARENT_SCOPE)
endfunction()
function(expect_dpkg root)
  dpkg(${root} ${ARGN})
  if(NOT dpkg_status EQUAL 0)
    message(FATAL_ERROR "dpkg ${ARGN} failed (${dpkg_status}):\n${dpkg_output}")
  endif()
endfunction()
function(expect_installed root expected)
  set(installed)
  foreach(package IN LISTS packages)
    execute_process(COMMAND dpkg-query --admindir=${root}/var/lib/dpkg -W -f=\${Status} ${package}
                    OUTPUT_VARIABLE state ERROR_QUIET)
    if(state STREQUAL "install ok installed")
      list(APPEND installed ${package})
    endif()
  endforeach()
  expect_equal("the packages installed in ${root}" "${installed}" "${expected}")
  # One file of each package is there exactly when its package is installed.
  set(files usr/bin/kostrel usr/include/kostrel/kostrel.h usr/lib/python3/dist-packages/kostrel.pyi)
  foreach(package file IN ZIP_LISTS packages files)
    if(package IN_LIST expected AND NOT EXISTS ${root}/${file})
      message(FATAL_ERROR "${file} is not installed in ${root}")
    elseif(NOT package IN_LIST expected AND EXISTS ${root}/${file})
      message(FATAL_ERROR "${file} is left in ${root}")
    endif()
  endforeach()
endfunction()

# Without Python: the programs and the library install and remove; the
# module is refused for its dependencies and leaves nothing.
set(root ${WORK_DIR}/root-without-python)
new_root(${root} no-python)
expect_dpkg(${root} -i ${deb_kostrel})
expect_installed(${root} "kostrel")
expect_dpkg(${root} -i ${deb_libkostrel-dev})
expect_installed(${root} "kostrel;libkostrel-dev")
dpkg(${root} -i ${deb_python3-kostrel})
if(dpkg_status EQUAL 0 OR NOT dpkg_output MATCHES "depends on python3-numpy")
  message(FATAL_ERROR "python3-kostrel installed without Python (${dpkg_status}):\n${dpkg_output}")
endif()
expect_dpkg(${root} --purge python3-kostrel)
expect_dpkg(${root} -r kostrel)
expect_installed(${root} "libkostrel-dev")
expect_dpkg(${root} -r libkostrel-dev)
expect_installed(${root} "")

# With the machine's packages: each alone, installed then removed, then all
# three together, used, and removed together.
set(root ${WORK_DIR}/root)
new_root(${root} python)
foreach(package IN LISTS packages)
  expect_dpkg(${root} -i ${deb_${package}})
  expect_installed(${root} "${package}")
  expect_dpkg(${root} -r ${package})
  expect_installed(${root} "")
endforeach()
expect_dpkg(${root} -i ${made})
expect_installed(${root} "${packages}")

run("the installed kostrel" ${root}/usr/bin/kostrel --version)
expect_equal("kostrel --version" "${run_output}" "kostrel ${VERSION}\n")
run("the installed kostrel-series" ${root}/usr/bin/kostrel-series --table ${SOURCE_DIR}/SCH_coeff_J-41.inp
    --from 1500 --to 1500)
# g00 of the bundled table at 1500 AD, as docs/kostrel-series.md's CSV shows it.
string(REGEX MATCH "\n1500,33009.41," found "${run_output}")
if(NOT found)
  message(FATAL_ERROR "kostrel-series from the package:\n${run_output}")
endif()
# The page as it was built, and the desktop entry that opens it, valid as
# desktop-file-validate (package desktop-file-utils) reads it.
if(with_page)
  file(SHA256 ${PAGE} built)
  file(SHA256 ${root}/usr/share/kostrel/kostrel.html installed)
  expect_equal("the installed kostrel.html" "${installed}" "${built}")
  file(STRINGS ${root}/usr/share/applications/kostrel.desktop exec REGEX "^Exec=")
  expect_equal("the desktop entry's command" "${exec}" "Exec=xdg-open /usr/share/kostrel/kostrel.html")
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  run("desktop-file-validate" ${DESKTOP_FILE_VALIDATE} ${root}/usr/share/applications/kostrel.desktop)
  expect_equal("desktop-file-validate's complaints" "${run_output}" "")
endif()
# The bundled demonstration table, to try the program with as kostrel(1)
# says: the installed program, in a fresh folder, on a copy of it.
file(SHA256 ${SOURCE_DIR}/SCH_coeff_J-41.inp bundled_table)
file(SHA256 ${root}/usr/share/kostrel/SCH_coeff_J-41.inp installed_table)
expect_equal("the installed demonstration table" "${installed_table}" "${bundled_table}")
run("gzip -dc kostrel.1.gz" gzip -dc ${root}/usr/share/man/man1/kostrel.1.gz)
string(FIND "${run_output}" "$ cp /usr/share/kostrel/SCH_coeff_J\\-41.inp ." at)
if(at LESS 0)
  message(FATAL_ERROR "kostrel(1) does not say how to try the demonstration table")
endif()
set(try ${WORK_DIR}/try)
file(MAKE_DIRECTORY ${try})
file(COPY ${root}/usr/share/kostrel/SCH_coeff_J-41.inp DESTINATION ${try})
file(WRITE ${WORK_DIR}/epoch.txt "1502.5\n")
execute_process(COMMAND ${root}/usr/bin/kostrel WORKING_DIRECTORY ${try} INPUT_FILE ${WORK_DIR}/epoch.txt
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${try}/coeff_kostrel.j-41.dat report)
# g00 of the bundled table at 1502.5 AD, as the README's report shows it.
string(FIND "${report}" "   0.   0.  32987.8950                467.9968" at)
if(NOT status EQUAL 0 OR at LESS 0)
  message(FATAL_ERROR "the installed kostrel on the installed table (${status}):\n${err}\n${report}")
endif()
# The man pages say where the page is.
foreach(page kostrel kostrel-series)
  run("gzip -dc ${page}.1.gz" gzip -dc ${root}/usr/share/man/man1/${page}.1.gz)
  string(FIND "${run_output}" "/usr/share/kostrel/kostrel.html" at)
  if(at LESS 0)
    message(FATAL_ERROR "${page}(1) does not say where the page is")
  endif()
endforeach()
run("the installed module" ${CMAKE_COMMAND} -E env PYTHONPATH=${root}/usr/lib/python3/dist-packages
    ${PYTHON} -c "import kostrel\nprint(kostrel.__file__.startswith('${root}'), kostrel.__version__)")
expect_equal("the installed module" "${run_output}" "True ${VERSION}\n")

expect_dpkg(${root} -r ${packages})
expect_installed(${root} "")
file(GLOB_RECURSE left LIST_DIRECTORIES false RELATIVE ${root} ${root}/usr/*)
expect_equal("files left after removing all" "${left}" "")

# The tarball holds the files of the three packages.
run("tar -x" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/tgz ${CMAKE_COMMAND} -E tar xzf ${tgz})
file(GLOB_RECURSE in_tgz LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/tgz/kostrel-${VERSION}-Linux
     ${WORK_DIR}/tgz/kostrel-${VERSION}-Linux/*)
set(in_debs)
foreach(package IN LISTS packages)
  files_of(${package} files)
  list(APPEND in_debs ${files})
endforeach()
list(SORT in_debs)
list(SORT in_tgz)
expect_equal("the tarball's files" "${in_tgz}" "${in_debs}")
file(REMOVE_RECURSE ${WORK_DIR})
