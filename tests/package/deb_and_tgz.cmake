# cmake -P script of the test package_deb_and_tgz (tests/package.cmake):
# makes both packages as a user would (cpack -G DEB, cpack -G TGZ), checks
# the .deb with lintian, unpacks it with dpkg-deb -x and runs the programs
# and the module from the unpacked tree, and holds the tarball's files
# against the .deb's.
# Inputs: BUILD_DIR, SOURCE_DIR, WORK_DIR, CPACK, PYTHON, LIBDIR, VERSION.

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/deb ${WORK_DIR}/tgz)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${WORK_DIR}/kostrel_${VERSION}_${arch}.deb)
set(tgz ${WORK_DIR}/kostrel-${VERSION}-Linux.tar.gz)
run("cpack -G DEB" ${CMAKE_COMMAND} -E chdir ${BUILD_DIR} ${CPACK} -G DEB -B ${WORK_DIR})
run("cpack -G TGZ" ${CMAKE_COMMAND} -E chdir ${BUILD_DIR} ${CPACK} -G TGZ -B ${WORK_DIR})
foreach(package ${deb} ${tgz})
  if(NOT EXISTS ${package})
    message(FATAL_ERROR "not made: ${package}")
  endif()
endforeach()

# lintian: no error and no warning (information only).
execute_process(COMMAND lintian --no-tag-display-limit ${deb} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${out}")
if(NOT status EQUAL 0 OR complaints)
  message(FATAL_ERROR "lintian (${status}):\n${out}\n${err}")
endif()

# Debian's paths, and the dependencies dpkg-shlibdeps found.
run("dpkg-deb -x" dpkg-deb -x ${deb} ${WORK_DIR}/deb)
set(root ${WORK_DIR}/deb/usr)
foreach(file
    bin/kostrel
    bin/kostrel-series
    include/kostrel/kostrel.h
    include/kostrel/version.h
    ${LIBDIR}/libkostrel.a
    ${LIBDIR}/cmake/kostrel/kostrelConfig.cmake
    ${LIBDIR}/pkgconfig/kostrel.pc
    share/man/man1/kostrel.1.gz
    share/man/man1/kostrel-series.1.gz
    share/doc/kostrel/copyright
    share/doc/kostrel/changelog.gz
    lib/python3/dist-packages/kostrel.pyi)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not in the package: usr/${file}")
  endif()
endforeach()
run("dpkg-deb -f" dpkg-deb -f ${deb} Depends)
foreach(dependency "libc6" "libstdc++6" "python3-numpy")
  string(FIND "${run_output}" "${dependency}" at)
  if(at LESS 0)
    message(FATAL_ERROR "Depends lacks ${dependency}: ${run_output}")
  endif()
endforeach()

# The programs and the module, from the unpacked tree.
run("the packaged kostrel" ${root}/bin/kostrel --version)
expect_equal("kostrel --version" "${run_output}" "kostrel ${VERSION}\n")
run("the packaged kostrel-series" ${root}/bin/kostrel-series --table ${SOURCE_DIR}/SCH_coeff_J-41.inp
    --from 1500 --to 1500)
# g00 of the bundled table at 1500 AD, as the README's report shows it.
string(REGEX MATCH "\n1500,33009.41," found "${run_output}")
if(NOT found)
  message(FATAL_ERROR "kostrel-series from the package:\n${run_output}")
endif()
run("the packaged module" ${CMAKE_COMMAND} -E env PYTHONPATH=${root}/lib/python3/dist-packages
    ${PYTHON} -c "import kostrel\nprint(kostrel.__file__.startswith('${root}'), kostrel.__version__)")
expect_equal("the packaged module" "${run_output}" "True ${VERSION}\n")

# The tarball holds the same files.
run("tar -x" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/tgz ${CMAKE_COMMAND} -E tar xzf ${tgz})
file(GLOB_RECURSE in_deb LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/deb ${WORK_DIR}/deb/*)
file(GLOB_RECURSE in_tgz LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/tgz/kostrel-${VERSION}-Linux
     ${WORK_DIR}/tgz/kostrel-${VERSION}-Linux/*)
list(SORT in_deb)
list(SORT in_tgz)
expect_equal("the tarball's files" "${in_tgz}" "${in_deb}")
file(REMOVE_RECURSE ${WORK_DIR})
