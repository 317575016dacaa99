# R CMD check --no-manual on the package's tarball, in a folder of its own;
# fails on an ERROR or a WARNING (a NOTE passes: docs/r.md explains them).
#   cmake -DR=... -DTARBALL=... -DWORK=... -P run_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${R} --vanilla --quiet CMD check --no-manual ${TARBALL}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "R CMD check failed (status ${status})")
endif()
if(NOT out MATCHES "\nStatus: (OK|[0-9]+ NOTEs?)")
  message(FATAL_ERROR "R CMD check gave a WARNING or an ERROR")
endif()
