# cmake -DTEMPLATE=page.html -DSCRIPT=kostrel_web.js -DVERSION=x.y.z
#       -DOUTPUT=kostrel.html -P assemble_page.cmake
# The page: the template with the module's script (the WebAssembly inside
# it) in place of @KOSTREL_MODULE@, the version in place of @VERSION@, and
# its content security policy in place of @KOSTREL_POLICY@: the page's own
# scripts and style allowed by the SHA-256 of their text and nothing else
# inline, WebAssembly compiled from the script's own bytes, the worker made
# from a blob: URL of the page's script, images and downloads from the
# data: and blob: URLs it makes, and no request to anywhere.
cmake_minimum_required(VERSION 3.25)

# The base64 text of the bytes whose hexadecimal text is `hex`.
function(base64_of_hex hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(text "")
  set(at 0)
  while(at LESS length)
    math(EXPR left "${length} - ${at}")
    set(bytes 3)
    if(left LESS 6)
      math(EXPR bytes "${left} / 2")
    endif()
    math(EXPR chars "${bytes} * 2")
    string(SUBSTRING "${hex}" ${at} ${chars} group)
    math(EXPR value "0x${group}" OUTPUT_FORMAT DECIMAL)
    math(EXPR value "${value} << (8 * (3 - ${bytes}))")
    foreach(shift 18 12 6 0)
      math(EXPR sextet "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${sextet} 1 c)
      string(APPEND text "${c}")
    endforeach()
    if(bytes EQUAL 2)
      string(REGEX REPLACE ".$" "=" text "${text}")
    elseif(bytes EQUAL 1)
      string(REGEX REPLACE "..$" "==" text "${text}")
    endif()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The 'sha256-...' sources of every element <tag ...>text</tag> in `page`.
function(hashes_of page tag out)
  set(sources "")
  set(rest "${page}")
  while(TRUE)
    string(FIND "${rest}" "<${tag}" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" ${open} -1 rest)
    string(FIND "${rest}" ">" start)
    math(EXPR start "${start} + 1")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "</${tag}>" close)
    string(SUBSTRING "${rest}" 0 ${close} text)
    string(SHA256 hex "${text}")
    base64_of_hex(${hex} b64)
    string(APPEND sources " 'sha256-${b64}'")
    string(SUBSTRING "${rest}" ${close} -1 rest)
  endwhile()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
string(FIND "${script}" "</script" inside)
if(NOT inside EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script and cannot be put into the page as it is")
endif()
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@KOSTREL_MODULE@" "${script}" page "${page}")
hashes_of("${page}" script scripts)
hashes_of("${page}" style styles)
string(REPLACE "@KOSTREL_POLICY@"
  "default-src 'none'; script-src${scripts} 'wasm-unsafe-eval'; style-src${styles}; img-src data: blob:; worker-src blob:; connect-src data: blob:"
  page "${page}")
file(WRITE ${OUTPUT} "${page}")
