# cmake -P script of the test install_then_build_example (tests/install.cmake).
# Inputs: BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR, LIBDIR (the build's
# library directory: lib/<multiarch> on Debian, else lib), CXX,
# CXX_FLAGS, LINKER_FLAGS (the build's compiler and flags, so that a
# sanitizer build's library links into the example).

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The layout of an installed prefix.
foreach(file
    bin/kostrel
    bin/kostrel-series
    include/kostrel/kostrel.h
    include/kostrel/version.h
    ${LIBDIR}/libkostrel.a
    ${LIBDIR}/cmake/kostrel/kostrelConfig.cmake
    ${LIBDIR}/cmake/kostrel/kostrelConfigVersion.cmake
    ${LIBDIR}/cmake/kostrel/kostrelTargets.cmake
    ${LIBDIR}/pkgconfig/kostrel.pc
    share/man/man1/kostrel.1
    share/man/man1/kostrel-series.1
    share/doc/kostrel/README.md
    share/doc/kostrel/docs/development.md
    share/doc/kostrel/docs/kostrel-series.md
    share/doc/kostrel/docs/library.md
    share/doc/kostrel/docs/octave.md
    share/doc/kostrel/docs/page.md
    share/doc/kostrel/docs/program.md
    share/doc/kostrel/docs/python.md
    share/doc/kostrel/docs/r.md
    share/doc/kostrel/docs/systems.md)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

run("configure the example" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/cpp -B ${WORK_DIR}/build
    -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
run("build the example" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("run the example" ${WORK_DIR}/build/coefficients_at ${SOURCE_DIR}/SCH_coeff_J-41.inp 1502.5)

# The values are those of the report of the example table at 1502.5 AD in
# docs/program.md (and the README), which the program writes with the same 4 decimals.
expect_equal("the example's output" "${run_output}" [[
KOSTREL.J-41 (kostrel 1.0.0) at 1502.5 AD, nT:
g00   32987.8950 +-  467.9968
g10   15823.9634 +-  798.2125
g11    3413.2575 +-  648.8689
h11   11481.6018 +-  683.5906
g20   -3375.1565 +-  491.3384
g21    3679.9646 +-  443.0317
h21    -320.4774 +-  417.3194
g22   -3792.1235 +-  427.9724
h22   -2691.9772 +-  452.4138
]])
set(example_output "${run_output}")

# An epoch that is not a number is the library's error, not 0 AD.
execute_process(COMMAND ${WORK_DIR}/build/coefficients_at ${SOURCE_DIR}/SCH_coeff_J-41.inp abc
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect_equal("the example's status for abc" "${status}" "1")
expect_equal("the example's message for abc" "${err}" "coefficients_at: 'abc': invalid number (F6103)\n")

# A consumer built as a user of pkg-config builds one: the compiler, the
# example's source and what pkg-config gives, nothing else.
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run("pkg-config" pkg-config --cflags --libs kostrel)
string(STRIP "${run_output}" pkg_flags)
separate_arguments(pkg_flags UNIX_COMMAND "${pkg_flags}")
separate_arguments(extra_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
run("build with pkg-config" ${CXX} -std=c++20 ${extra_flags} ${SOURCE_DIR}/examples/cpp/coefficients_at.cc
    ${pkg_flags} -o ${WORK_DIR}/with_pkg_config)
set(built_with_cmake "${example_output}")
run("run the pkg-config build" ${WORK_DIR}/with_pkg_config ${SOURCE_DIR}/SCH_coeff_J-41.inp 1502.5)
expect_equal("the pkg-config build's output" "${run_output}" "${built_with_cmake}")

run("the installed kostrel-series" ${prefix}/bin/kostrel-series --version)
expect_equal("kostrel-series --version" "${run_output}" "kostrel-series 1.0.0\n")
file(REMOVE_RECURSE ${WORK_DIR})
