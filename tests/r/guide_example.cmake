# The R example of a guide (docs/r.md, the README), between its lines
# "<!-- r-example -->" and "<!-- /r-example -->": the R transcript in that
# block is run again by R (its "> " lines as input) against the installed
# package, and R's own transcript must be the block's text.
#   cmake -DGUIDE=docs/r.md -DLIBRARY=... -DWORK=... -P guide_example.cmake
file(READ ${GUIDE} guide)
string(REGEX MATCH "<!-- r-example -->\n```\n(.*)```\n<!-- /r-example -->" found "${guide}")
if(NOT found)
  message(FATAL_ERROR "${GUIDE} has no example block")
endif()
set(expected "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "(^|\n)> [^\n]*" inputs "${expected}")
set(script "")
foreach(line ${inputs})
  string(REGEX REPLACE "^\n?> " "" line "${line}")
  string(APPEND script "${line}\n")
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/example.R "${script}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env R_LIBS=${LIBRARY} R --vanilla --quiet --no-save -f ${WORK}/example.R
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# R's transcript ends with the prompt after the last input.
string(REGEX REPLACE "> \n?$" "" out "${out}")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the guide's example gives, with status ${status}:\n${out}${err}\ninstead of:\n${expected}")
endif()
