# Makes the Octave package kostrel-VERSION.tar.gz (cmake -P, from
# octave/CMakeLists.txt):
#   DESCRIPTION  from DESCRIPTION.in, with the fields of metadata.json
#   COPYING      the project's LICENSE
#   INDEX, NEWS
#   CITATION     made from CITATION.cff (for `citation kostrel`)
#   inst/        the m-files (private/ too), PKG_ADD and PKG_DEL, the
#                folder kostrel/ of Contents.m (for `help kostrel`), the
#                package's full tests (test/, run by `pkg test kostrel`) and
#                the bundled table
#   src/         the MEX gateway, its Makefile, and the library's sources
#                as the tree has them: include/kostrel/ (with the generated
#                version.h), src/core/, src/kostrel/ and src/platform/'s
#                shared and POSIX files, taken by folder so that new files
#                come along; kostrel_library.cc includes each of the
#                library's .cc files, for MATLAB's one mex command
# Variables: SOURCE_DIR (the tree), BINARY_DIR (the build folder, for
# version.h), VERSION, OUTPUT (the tarball's path).
cmake_minimum_required(VERSION 3.25)
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
set(name kostrel-${VERSION})
set(stage ${out_dir}/octave-package)
set(root ${stage}/${name})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${root}/inst/private ${root}/inst/kostrel ${root}/inst/test ${root}/src/include/kostrel
     ${root}/src/core ${root}/src/kostrel ${root}/src/platform)

# CITATION.cff's top-level texts (key: "text" or key: text) and its
# authors' names.
file(STRINGS ${SOURCE_DIR}/CITATION.cff cff_lines)
set(cff_authors)
foreach(line IN LISTS cff_lines)
  if(line MATCHES "^([a-z-]+): \"?([^\"]*)\"?$")
    set(cff_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^  - name: \"?([^\"]*)\"?$")
    list(APPEND cff_authors "${CMAKE_MATCH_1}")
  endif()
endforeach()
foreach(key title version date-released message url)
  if(NOT DEFINED cff_${key})
    message(FATAL_ERROR "CITATION.cff has no ${key}")
  endif()
endforeach()
list(JOIN cff_authors " and " authors)
string(SUBSTRING "${cff_date-released}" 0 4 year)

# The DESCRIPTION's fields: metadata.json.
include(${SOURCE_DIR}/cmake/metadata.cmake)
configure_file(${SOURCE_DIR}/octave/DESCRIPTION.in ${root}/DESCRIPTION @ONLY)
file(WRITE ${root}/CITATION
  "${cff_message}\n"
  "\n"
  "  ${authors} (${year}). ${cff_title}. Version ${cff_version}, ${cff_date-released}.\n"
  "  ${cff_url}\n"
  "\n"
  "A BibTeX entry for LaTeX users is:\n"
  "\n"
  "  @software{kostrel,\n"
  "    author  = {{${authors}}},\n"
  "    title   = {${cff_title}},\n"
  "    version = {${cff_version}},\n"
  "    year    = {${year}},\n"
  "    url     = {${cff_url}}\n"
  "  }\n")
file(COPY_FILE ${SOURCE_DIR}/LICENSE ${root}/COPYING)
file(COPY_FILE ${SOURCE_DIR}/octave/INDEX ${root}/INDEX)
file(COPY_FILE ${SOURCE_DIR}/octave/NEWS ${root}/NEWS)

file(GLOB m_files ${SOURCE_DIR}/octave/inst/*.m)
file(GLOB private_files ${SOURCE_DIR}/octave/inst/private/*.m)
file(GLOB test_files ${SOURCE_DIR}/octave/inst/test/*.m)
file(COPY ${m_files} ${SOURCE_DIR}/octave/inst/PKG_ADD ${SOURCE_DIR}/octave/inst/PKG_DEL
     ${SOURCE_DIR}/SCH_coeff_J-41.inp DESTINATION ${root}/inst)
file(COPY ${private_files} DESTINATION ${root}/inst/private)
file(COPY ${SOURCE_DIR}/octave/inst/kostrel/Contents.m DESTINATION ${root}/inst/kostrel)
file(COPY ${test_files} DESTINATION ${root}/inst/test)

file(COPY ${SOURCE_DIR}/octave/kostrel_mex.cc ${SOURCE_DIR}/octave/src/Makefile DESTINATION ${root}/src)
file(GLOB headers ${SOURCE_DIR}/include/kostrel/*.h)
file(COPY ${headers} ${BINARY_DIR}/include/kostrel/version.h DESTINATION ${root}/src/include/kostrel)
set(library_sources)
foreach(folder core kostrel)
  file(GLOB files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cc)
  file(COPY ${files} DESTINATION ${root}/src/${folder})
  file(GLOB sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/${folder}/*.cc)
  list(APPEND library_sources ${sources})
endforeach()
file(GLOB platform_files ${SOURCE_DIR}/src/platform/*.h ${SOURCE_DIR}/src/platform/platform.cc
     ${SOURCE_DIR}/src/platform/posix*.cc)
file(COPY ${platform_files} DESTINATION ${root}/src/platform)
file(GLOB platform_sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/platform/platform.cc
     ${SOURCE_DIR}/src/platform/posix*.cc)
list(APPEND library_sources ${platform_sources})
list(SORT library_sources)

set(unity "// The kostrel library's sources in one file, for MATLAB's mex (see\n"
          "// docs/octave.md): mex ... kostrel_mex.cc kostrel_library.cc. Octave's\n"
          "// pkg install builds them one by one instead (Makefile).\n")
foreach(source ${library_sources})
  string(APPEND unity "#include \"${source}\"\n")
endforeach()
file(WRITE ${root}/src/kostrel_library.cc ${unity})

file(REMOVE ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${OUTPUT} --mtime=${KOSTREL_METADATA_DATE} ${name}
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
