# The Octave package's tests, when it is made (octave/CMakeLists.txt):
#   octave_install          installs kostrel-VERSION.tar.gz with
#                           `pkg install -local` into a scratch prefix, its
#                           own package list beside it (nothing global is
#                           touched), and writes the mixed-form table
#                           (and checks that docs/octave.md names the
#                           libstdc++ the gateway needs)
#   octave_tests            `pkg test kostrel` in octave-cli: the test blocks
#                           of the installed m-files and the package's full
#                           tests (octave/inst/test/kostrel_test.m), against
#                           tests/octave/octave_reference.cc
#   octave_conformance      the shared cases (tests/conformance/cases.tsv)
#                           of octave/kostrel_conformance_test.m
#   octave_guide_example    the example of docs/octave.md, its output
#   octave_matlab_command   the one-file build a MATLAB user's mex command
#                           makes, with mkoctfile --mex, gives the same bits
if(TARGET kostrel_octave_package)
  add_executable(octave_reference ${CMAKE_CURRENT_SOURCE_DIR}/octave/octave_reference.cc)
  target_link_libraries(octave_reference PRIVATE kostrel::kostrel)

  set(kostrel_octave_scratch ${CMAKE_CURRENT_BINARY_DIR}/octave)
  set(kostrel_octave_args
    -DOCTAVE=${KOSTREL_OCTAVE_CLI} -DMKOCTFILE=${KOSTREL_MKOCTFILE} -DPACKAGE=${KOSTREL_OCTAVE_PACKAGE}
    -DSCRATCH=${kostrel_octave_scratch} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DREFERENCE=$<TARGET_FILE:octave_reference> -DPROGRAM=$<TARGET_FILE:kostrel>)
  foreach(step install tests conformance guide_example matlab_command)
    add_test(NAME octave_${step}
             COMMAND ${CMAKE_COMMAND} ${kostrel_octave_args} -DSTEP=${step}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/octave/run_octave.cmake)
    set_tests_properties(octave_${step} PROPERTIES TIMEOUT 600)
    if(step STREQUAL "install")
      set_tests_properties(octave_${step} PROPERTIES FIXTURES_SETUP octave_package)
    elseif(NOT step STREQUAL "matlab_command")
      set_tests_properties(octave_${step} PROPERTIES FIXTURES_REQUIRED octave_package)
    endif()
  endforeach()
  set_tests_properties(octave_install PROPERTIES RESOURCE_LOCK octave_scratch_install)
endif()
