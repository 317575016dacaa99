# The consumer's output under valgrind equals its native output, byte for
# byte. -D CONSUMER=<program> -D TABLE=<bundled table> -D VALGRIND=<valgrind>
execute_process(COMMAND ${CONSUMER} ${TABLE} OUTPUT_VARIABLE native RESULT_VARIABLE native_status)
if(NOT native_status EQUAL 0)
  message(FATAL_ERROR "the consumer failed natively: ${native_status}")
endif()
execute_process(COMMAND ${VALGRIND} -q --error-exitcode=99 ${CONSUMER} ${TABLE}
  OUTPUT_VARIABLE emulated ERROR_VARIABLE emulated_err RESULT_VARIABLE emulated_status)
if(NOT emulated_status EQUAL 0)
  message(FATAL_ERROR "the consumer failed under valgrind: ${emulated_status}\n${emulated_err}")
endif()
string(LENGTH "${native}" length)
if(length LESS 100000)
  message(FATAL_ERROR "the consumer printed too little: ${length} bytes")
endif()
if(NOT native STREQUAL emulated)
  get_filename_component(dir ${CONSUMER} DIRECTORY)
  file(WRITE ${dir}/bits_native.txt "${native}")
  file(WRITE ${dir}/bits_valgrind.txt "${emulated}")
  message(FATAL_ERROR "the output under valgrind differs from the native one: compare\n"
    "  ${dir}/bits_native.txt\n  ${dir}/bits_valgrind.txt")
endif()
