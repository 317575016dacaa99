# cmake -P script of the test build_flags_as_given (tests/build_flags.cmake).
# Configures this source tree (configure only) as a user would, and reads
# the compile commands: a user's CMAKE_CXX_FLAGS_RELEASE is taken as given;
# the defaults keep asserts on (no -DNDEBUG) in every build type.
# Inputs: SOURCE_DIR, WORK_DIR, GENERATOR.

function(compile_command_of build_type out)
  set(dir ${WORK_DIR}/${build_type})
  file(REMOVE_RECURSE ${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${dir} -G ${GENERATOR}
                          -DCMAKE_BUILD_TYPE=${build_type} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
                          -DKOSTREL_TESTS=OFF -DKOSTREL_SERIES=OFF -DKOSTREL_PYTHON=OFF ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configure ${build_type} failed:\n${err}")
  endif()
  file(READ ${dir}/compile_commands.json commands)
  string(REGEX MATCH "\"command\": \"[^\"]*gauss_coefficients.cc[^\"]*\"" command "${commands}")
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

function(expect command pattern should)
  string(REGEX MATCH "${pattern}" found "${command}")
  if(should AND NOT found)
    message(FATAL_ERROR "'${pattern}' is missing from: ${command}")
  elseif(NOT should AND found)
    message(FATAL_ERROR "'${pattern}' should not be in: ${command}")
  endif()
endfunction()

compile_command_of(Release given "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -fno-plt")
expect("${given}" " -O3 -fno-plt " TRUE)
expect("${given}" " -O2 " FALSE)

compile_command_of(Release release)
expect("${release}" " -O2 " TRUE)
compile_command_of(RelWithDebInfo with_debug_info)
expect("${with_debug_info}" " -O2 -g " TRUE)
foreach(command IN ITEMS "${release}" "${with_debug_info}")
  expect("${command}" "-DNDEBUG" FALSE)
  expect("${command}" "-ffp-contract=off" TRUE)
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
