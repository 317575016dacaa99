# cmake -DTEMPLATE=page.html -DSCRIPT=kostrel_web.js -DVERSION=x.y.z
#       -DOUTPUT=kostrel.html -P assemble_page.cmake
# The page: the template with the module's script (the WebAssembly inside
# it) in place of @KOSTREL_MODULE@ and the version in place of @VERSION@.
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
string(FIND "${script}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script and cannot be put into the page as it is")
endif()
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@KOSTREL_MODULE@" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
