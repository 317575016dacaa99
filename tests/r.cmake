# The R package's tests (cmake/r_package.cmake makes its tarball): what the
# tarball holds; R CMD check on it; the testthat tests (r/tests/testthat) against an
# install into a scratch library, with the library's own values beside
# them (tests/support/reference_values.cc, as hex floats); the bits on aarch64; the
# examples of the guide (docs/r.md) and the README.
if(NOT TARGET kostrel_r_package)
  return()
endif()
set(kostrel_r_work ${CMAKE_CURRENT_BINARY_DIR}/r)
set(kostrel_r_library ${kostrel_r_work}/library)

# The binding compiled as the project compiles its own code (its warnings,
# -Werror in CI), beside R CMD INSTALL's compilation with R's flags.
execute_process(COMMAND ${KOSTREL_R_EXECUTABLE} --vanilla --quiet -s -e "cat(R.home('include'))"
  OUTPUT_VARIABLE kostrel_r_includes OUTPUT_STRIP_TRAILING_WHITESPACE)
add_library(r_binding_warnings OBJECT ${PROJECT_SOURCE_DIR}/r/src/kostrel_r.cpp)
target_include_directories(r_binding_warnings SYSTEM PRIVATE ${kostrel_r_includes})
target_include_directories(r_binding_warnings PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(r_binding_warnings PRIVATE kostrel::kostrel)
target_compile_definitions(r_binding_warnings PRIVATE KOSTREL_LIBRARY_ONLY)

# The table in the number forms of other fitting codes.
find_package(Python3 COMPONENTS Interpreter)
set(kostrel_r_mixed ${kostrel_r_work}/mixed_table.inp)
add_custom_command(OUTPUT ${kostrel_r_mixed}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gen_mixed_table.py ${kostrel_r_mixed}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_mixed_table.py VERBATIM)
add_custom_target(r_mixed_table ALL DEPENDS ${kostrel_r_mixed})

set(kostrel_r_env
  "KOSTREL_R_REFERENCE=$<TARGET_FILE:reference_values>"
  "KOSTREL_R_BUNDLED_TABLE=${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp"
  "KOSTREL_R_MIXED_TABLE=${kostrel_r_mixed}"
  "KOSTREL_R_CONFORMANCE=${PROJECT_SOURCE_DIR}/tests/conformance"
  "MAKEFLAGS=-j4"
  "_R_CHECK_FORCE_SUGGESTS_=false")

add_test(NAME r_tarball_contents
  COMMAND ${CMAKE_COMMAND} -DTARBALL=${KOSTREL_R_TARBALL} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/r/tarball_contents.cmake)

# With no library but R's own on the path (no cpp11): the tarball needs
# nothing else.
add_test(NAME r_install
  COMMAND ${CMAKE_COMMAND} -E env ${kostrel_r_env} "R_LIBS_SITE=${kostrel_r_work}/none"
          "R_LIBS_USER=${kostrel_r_work}/none" sh -c
          "rm -rf '${kostrel_r_library}' && mkdir -p '${kostrel_r_library}' && '${KOSTREL_R_EXECUTABLE}' --vanilla --quiet -s -e 'stopifnot(!nzchar(system.file(package = \"cpp11\")))' && '${KOSTREL_R_EXECUTABLE}' --vanilla --quiet CMD INSTALL -l '${kostrel_r_library}' '${KOSTREL_R_TARBALL}'")
set_tests_properties(r_install PROPERTIES TIMEOUT 900 FIXTURES_SETUP r_installed)

# The tests use testthat (Suggests): without it, neither the check (which
# runs them) nor they are registered.
execute_process(COMMAND ${KOSTREL_R_EXECUTABLE} --vanilla --quiet -s -e "cat(nzchar(system.file(package = 'testthat')))"
  OUTPUT_VARIABLE kostrel_r_testthat OUTPUT_STRIP_TRAILING_WHITESPACE)
if(kostrel_r_testthat STREQUAL "TRUE")
  add_test(NAME r_check
    COMMAND ${CMAKE_COMMAND} -DR=${KOSTREL_R_EXECUTABLE} -DTARBALL=${KOSTREL_R_TARBALL} -DWORK=${kostrel_r_work}/check
            -P ${CMAKE_CURRENT_SOURCE_DIR}/r/run_check.cmake)
  set_tests_properties(r_check PROPERTIES TIMEOUT 900 ENVIRONMENT "${kostrel_r_env}")

  add_test(NAME r_testthat
    COMMAND ${KOSTREL_R_EXECUTABLE} --vanilla --quiet -s -e "testthat::test_dir('${PROJECT_SOURCE_DIR}/r/tests/testthat', package = 'kostrel', load_package = 'installed', stop_on_failure = TRUE)")
  set_tests_properties(r_testthat PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED r_installed
    ENVIRONMENT "${kostrel_r_env};R_LIBS=${kostrel_r_library}")
else()
  message(WARNING "kostrel R package: r_check and r_testthat not registered, R has no testthat "
                  "(install r-cran-testthat)")
endif()

add_test(NAME r_guide_example
  COMMAND ${CMAKE_COMMAND} -DGUIDE=${PROJECT_SOURCE_DIR}/docs/r.md -DLIBRARY=${kostrel_r_library}
          -DWORK=${kostrel_r_work}/guide -P ${CMAKE_CURRENT_SOURCE_DIR}/r/guide_example.cmake)
set_tests_properties(r_guide_example PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED r_installed)
add_test(NAME r_readme_example
  COMMAND ${CMAKE_COMMAND} -DGUIDE=${PROJECT_SOURCE_DIR}/README.md -DLIBRARY=${kostrel_r_library}
          -DWORK=${kostrel_r_work}/readme -P ${CMAKE_CURRENT_SOURCE_DIR}/r/guide_example.cmake)
set_tests_properties(r_readme_example PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED r_installed)

find_program(KOSTREL_AARCH64_CXX aarch64-linux-gnu-g++)
find_program(KOSTREL_QEMU_AARCH64 qemu-aarch64)
if(KOSTREL_AARCH64_CXX AND KOSTREL_QEMU_AARCH64)
  add_test(NAME r_aarch64_bits
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/r/aarch64_bits.sh ${KOSTREL_R_TARBALL} ${kostrel_r_work}/aarch64
            ${CMAKE_CURRENT_SOURCE_DIR}/support/reference_values.cc ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp
            ${kostrel_r_mixed})
  set_tests_properties(r_aarch64_bits PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED r_installed
    ENVIRONMENT "R_LIBS=${kostrel_r_library}")
else()
  message(WARNING "kostrel R package: r_aarch64_bits not registered (install g++-aarch64-linux-gnu and qemu-user)")
endif()

find_program(KOSTREL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(KOSTREL_WINE wine)
if(KOSTREL_MINGW_CXX AND KOSTREL_WINE)
  add_test(NAME r_windows_bits
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/r/windows_bits.sh ${KOSTREL_R_TARBALL} ${kostrel_r_work}/windows
            ${CMAKE_CURRENT_SOURCE_DIR}/support/reference_values.cc ${PROJECT_SOURCE_DIR}/tools/wine-run
            ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp ${kostrel_r_mixed})
  set_tests_properties(r_windows_bits PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED r_installed
    ENVIRONMENT "R_LIBS=${kostrel_r_library}")
else()
  message(WARNING "kostrel R package: r_windows_bits not registered (install g++-mingw-w64-x86-64-posix and wine)")
endif()

# The r-cran-kostrel .deb (cmake/r_deb.cmake): lintian, its Depends, and
# the package loaded from the tree dpkg-deb -x unpacks.
find_program(KOSTREL_LINTIAN lintian)
if(KOSTREL_R_DEB AND KOSTREL_LINTIAN)
  add_test(NAME r_deb
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/r/deb.sh ${KOSTREL_R_DEB} ${kostrel_r_work}/deb)
  set_tests_properties(r_deb PROPERTIES TIMEOUT 600)
else()
  message(WARNING "kostrel R package: r_deb not registered (install dpkg-dev and lintian)")
endif()
