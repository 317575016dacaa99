# One step of the Octave package's tests (tests/octave.cmake), in
# octave-cli without history or init file, the package installed into
# SCRATCH/prefix with its own list SCRATCH/packages (as root a plain
# `pkg install` would write Octave's global list).
cmake_minimum_required(VERSION 3.25)
set(prefix ${SCRATCH}/prefix)
set(list ${SCRATCH}/packages)
set(use_package "pkg prefix '${prefix}' '${prefix}'; pkg local_list '${list}';")

# Runs Octave code; the output (standard output and error apart) in `out`
# and `err`. A status other than 0 fails the step.
function(run_octave code)
  execute_process(COMMAND ${OCTAVE} --no-history --no-init-file --no-window-system --eval "${code}"
                  WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error_output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "octave-cli failed (${status}):\n${output}\n${error_output}")
  endif()
  set(out "${output}" PARENT_SCOPE)
  set(err "${error_output}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH}/work)
  find_program(PYTHON3 python3 REQUIRED)
  execute_process(COMMAND ${PYTHON3} ${SOURCE_DIR}/tools/gen_mixed_table.py ${SCRATCH}/mixed.inp
                  COMMAND_ERROR_IS_FATAL ANY)
  run_octave("${use_package} pkg install -local '${PACKAGE}'; pkg load kostrel; disp(kostrel_version())")
  # Nothing but Octave's pointer to the package's NEWS and what the code
  # prints: no warning from the build or the documentation cache.
  set(expected "For information about changes from previous versions of the kostrel package, run 'news kostrel'.\n1.0.0\n")
  if(NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "pkg install printed:\n${out}\n${err}")
  endif()
  # The newest libstdc++ symbol version the installed gateway needs is the
  # one docs/octave.md names as the compiler's need.
  file(GLOB_RECURSE gateway ${prefix}/*/__kostrel_mex__.mex)
  find_program(OBJDUMP objdump REQUIRED)
  execute_process(COMMAND ${OBJDUMP} -T ${gateway} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "GLIBCXX_3\\.4\\.[0-9]+" versions "${symbols}")
  set(newest 0)
  foreach(v IN LISTS versions)
    string(REGEX REPLACE ".*\\." "" n "${v}")
    if(n GREATER newest)
      set(newest ${n})
    endif()
  endforeach()
  file(READ ${SOURCE_DIR}/docs/octave.md guide)
  string(FIND "${guide}" "`GLIBCXX_3.4.${newest}`" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the gateway needs GLIBCXX_3.4.${newest}, which docs/octave.md does not name")
  endif()
elseif(STEP STREQUAL "tests")
  set(ENV{KOSTREL_REFERENCE} ${REFERENCE})
  set(ENV{KOSTREL_TABLE} ${SOURCE_DIR}/SCH_coeff_J-41.inp)
  set(ENV{KOSTREL_MIXED} ${SCRATCH}/mixed.inp)
  set(ENV{KOSTREL_SCRATCH} ${SCRATCH}/work)
  set(ENV{KOSTREL_PROGRAM} ${PROGRAM})
  # The plot's gnuplot toolkit warns on standard error that it is
  # discouraged; standard error is not compared.
  # `pkg test kostrel`, as a user runs it: the test blocks of every
  # installed m-file and the package's full tests (test/kostrel_test.m),
  # none skipped here. Its summary has the lines "PASS N" and "FAIL N",
  # and lines for skipped and expected failures where there are some.
  run_octave("${use_package} pkg test kostrel")
  message("${out}")
  if(NOT out MATCHES "\n  PASS +([0-9]+)\n" OR out MATCHES "\n  (FAIL +[1-9]|SKIP|REGRESSION|XFAIL)"
     OR NOT out MATCHES "test/kostrel_test.m[ .]+pass")
    message(FATAL_ERROR "pkg test kostrel did not pass every test")
  endif()
  string(REGEX MATCH "\n  PASS +([0-9]+)\n" passed "${out}")
  message("${CMAKE_MATCH_1} passed, 0 failed")
elseif(STEP STREQUAL "conformance")
  # The shared cases, octave/kostrel_conformance_test.m.
  set(ENV{KOSTREL_CONFORMANCE} ${SOURCE_DIR}/tests/conformance)
  set(ENV{KOSTREL_TABLE} ${SOURCE_DIR}/SCH_coeff_J-41.inp)
  run_octave("${use_package} pkg load kostrel; [n, m] = test('${SOURCE_DIR}/octave/kostrel_conformance_test.m', 'quiet', stdout); printf('%d passed, %d failed\\n', n, m - n); exit(n != m || m == 0)")
  message("${out}")
elseif(STEP STREQUAL "guide_example")
  # The example of docs/octave.md: the code of its first ```matlab block
  # run, its output equal to the text below and to the guide's next block.
  file(READ ${SOURCE_DIR}/docs/octave.md guide)
  string(REGEX MATCH "```matlab\n([^`]*)```\n(.*)" found "${guide}")
  set(code "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\n```\n([^`]*)```" found_output "${CMAKE_MATCH_2}")
  set(shown "${CMAKE_MATCH_1}")
  if(NOT found OR NOT found_output)
    message(FATAL_ERROR "docs/octave.md has no ```matlab block followed by its output")
  endif()
  string(REPLACE "pkg load kostrel" "${use_package} pkg load kostrel" code "${code}")
  run_octave("${code}")
  set(expected [[
g10 at 1502.5 AD: 15823.96 +- 798.21 nT
kostrel:E0001: epoch 2000 is outside 0..1900 AD
]])
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "the guide's example printed\n${out}\nnot\n${expected}")
  endif()
  if(NOT shown STREQUAL expected)
    message(FATAL_ERROR "the guide shows\n${shown}\nnot\n${expected}")
  endif()
elseif(STEP STREQUAL "matlab_command")
  # The package's src/ as a MATLAB user has it, built as the guide's mex
  # command builds it: the gateway and kostrel_library.cc, one file each.
  set(dir ${SCRATCH}-matlab)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xzf ${PACKAGE} WORKING_DIRECTORY ${dir} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB root ${dir}/kostrel-*)
  set(ENV{CXXFLAGS} "-O2 -std=c++20 -ffp-contract=off -fno-math-errno")
  execute_process(COMMAND ${MKOCTFILE} --mex -I. -Iinclude -o ../inst/private/kostrel_mex kostrel_mex.cc
                          kostrel_library.cc
                  WORKING_DIRECTORY ${root}/src COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{KOSTREL_REFERENCE} ${REFERENCE})
  execute_process(COMMAND ${OCTAVE} --no-history --no-init-file --no-window-system --eval
    "addpath('${root}/inst'); e = [0; 2.5; 1502.5; 1900]; [v, r] = kostrel_evaluate(e); f = [tempname() '.txt']; fid = fopen(f, 'w'); fprintf(fid, '%s\\n', cellstr(num2hex(e))'{:}); fclose(fid); [s, o] = system(sprintf('\"%s\" evaluate \"%s\" < \"%s\"', getenv('KOSTREL_REFERENCE'), '${root}/inst/SCH_coeff_J-41.inp', f)); delete(f); w = [num2hex(reshape([v, r]', [], 1)), repmat(' ', 72, 1)]; exit(s != 0 || ~isequal(cellstr(reshape(w', 306, 4)'), strsplit(o(1:end - 1), \"\\n\")'))"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error_output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the one-file build's values differ from the library's (${status}):\n${output}\n${error_output}")
  endif()
  file(REMOVE_RECURSE ${dir})
else()
  message(FATAL_ERROR "unknown step '${STEP}'")
endif()
