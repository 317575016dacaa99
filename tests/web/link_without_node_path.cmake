# The web build links without NODE_PATH in the environment, as a plain
# `cmake --build build/web` outside the preset does: the folder of acorn
# found at configure time is kept in the build. The small program of
# link_check.cc is removed and linked again with NODE_PATH unset.
#   cmake -DBUILD=<build/web> -DOUTPUT=<its web_link_check.js> -P link_without_node_path.cmake
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=NODE_PATH ${CMAKE_COMMAND} --build ${BUILD} --target web_link_check
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "the link without NODE_PATH failed (${status}):\n${out}")
endif()
