# The Windows download as a user gets it: cpack -G ZIP makes
# kostrel-<version>-win64.zip with one folder of the two programs, the
# README for Windows with the guides (docs/), the licence and the example table, and
# the page kostrel.html as it was built where there is one (PAGE);
# unpacked, kostrel.exe runs in that folder (under Wine) and writes its
# report there.
#   cmake -DBUILD=<windows build> -DVERSION=<version> -DWINE_RUN=<launcher> [-DPAGE=<kostrel.html>]
#         -P zip_download.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
set(work ${BUILD}/zip-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP -B ${work}/out WORKING_DIRECTORY ${BUILD}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G ZIP failed (${status}):\n${out}\n${err}")
endif()
set(name kostrel-${VERSION}-win64)
if(NOT EXISTS ${work}/out/${name}.zip)
  message(FATAL_ERROR "no ${name}.zip in ${work}/out")
endif()
file(ARCHIVE_EXTRACT INPUT ${work}/out/${name}.zip DESTINATION ${work}/unpacked)
file(GLOB_RECURSE entries RELATIVE ${work}/unpacked ${work}/unpacked/*)
list(SORT entries)
set(expected ${name}/LICENSE ${name}/README.md ${name}/SCH_coeff_J-41.inp
  ${name}/docs/development.md ${name}/docs/faq.md ${name}/docs/kostrel-page.png ${name}/docs/kostrel-series-plot.svg ${name}/docs/kostrel-series.md ${name}/docs/library.md
  ${name}/docs/octave.md ${name}/docs/page.md ${name}/docs/program.md ${name}/docs/publishing.md ${name}/docs/python.md ${name}/docs/python_series.png ${name}/docs/r.md ${name}/docs/systems.md
  ${name}/kostrel-series.exe ${name}/kostrel.exe)
if(PAGE AND EXISTS ${PAGE})
  list(APPEND expected ${name}/kostrel.html)
  list(SORT expected)
endif()
expect_equal("the zip's files" "${entries}" "${expected}")
if(PAGE AND EXISTS ${PAGE})
  file(SHA256 ${PAGE} built)
  file(SHA256 ${work}/unpacked/${name}/kostrel.html packed)
  expect_equal("the zip's kostrel.html" "${packed}" "${built}")
endif()
# The README is the one for Windows, and its links lead to the zip's files.
file(READ ${work}/unpacked/${name}/README.md readme)
string(FIND "${readme}" "# kostrel for Windows\n" at)
string(FIND "${readme}" "tools/" linux_at)
if(NOT at EQUAL 0 OR NOT linux_at EQUAL -1)
  message(FATAL_ERROR "the zip's README.md is not the one for Windows:\n${readme}")
endif()
# The links' targets (a CMake list cannot hold the links' brackets).
string(REGEX MATCHALL "\\((docs|LICENSE)[^)#\n]*" links "${readme}")
if(NOT links)
  message(FATAL_ERROR "the zip's README.md links to no guide")
endif()
foreach(link ${links})
  string(SUBSTRING "${link}" 1 -1 target)
  if(NOT EXISTS ${work}/unpacked/${name}/${target})
    message(FATAL_ERROR "the zip's README.md links to ${target}, which the zip does not hold")
  endif()
endforeach()
# No MinGW DLL is needed beside the programs.
foreach(program kostrel.exe kostrel-series.exe)
  run("objdump -p ${program}" x86_64-w64-mingw32-objdump -p ${work}/unpacked/${name}/${program})
  string(REGEX MATCHALL "DLL Name: [^\n]*" dlls "${run_output}")
  foreach(dll ${dlls})
    string(TOLOWER "${dll}" dll)
    if(dll MATCHES "libstdc|libgcc|libwinpthread|mingw")
      message(FATAL_ERROR "${program} needs ${dll}")
    endif()
  endforeach()
endforeach()
set(folder ${work}/unpacked/${name})
file(WRITE ${work}/answer.txt "1502.5\r\n")
execute_process(COMMAND ${WINE_RUN} ${folder}/kostrel.exe INPUT_FILE ${work}/answer.txt WORKING_DIRECTORY ${folder}
  RESULT_VARIABLE status OUTPUT_VARIABLE shown ERROR_VARIABLE err)
expect_equal("kostrel.exe's status in the unpacked folder (${err})" "${status}" "0")
string(FIND "${shown}" "Stop - Program terminated." at)
if(at EQUAL -1)
  message(FATAL_ERROR "kostrel.exe in the unpacked folder showed:\n${shown}")
endif()
file(READ ${folder}/coeff_kostrel.j-41.dat report)
string(FIND "${report}" "Time:  1502.5AD" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the report in the unpacked folder is:\n${report}")
endif()
message(STATUS "${name}.zip: ${entries}; kostrel.exe runs in its folder")
