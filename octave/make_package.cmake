# Makes the Octave package kostrel-VERSION.tar.gz (cmake -P, from
# octave/CMakeLists.txt):
#   DESCRIPTION  from DESCRIPTION.in, with the fields of metadata.json
#   COPYING      the project's LICENSE
#   INDEX
#   inst/        the m-files (private/ too) and the bundled table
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
file(MAKE_DIRECTORY ${root}/inst/private ${root}/src/include/kostrel ${root}/src/core ${root}/src/kostrel
     ${root}/src/platform)

# The DESCRIPTION's fields: metadata.json.
include(${SOURCE_DIR}/cmake/metadata.cmake)
configure_file(${SOURCE_DIR}/octave/DESCRIPTION.in ${root}/DESCRIPTION @ONLY)
file(COPY_FILE ${SOURCE_DIR}/LICENSE ${root}/COPYING)
file(COPY_FILE ${SOURCE_DIR}/octave/INDEX ${root}/INDEX)

file(GLOB m_files ${SOURCE_DIR}/octave/inst/*.m)
file(GLOB private_files ${SOURCE_DIR}/octave/inst/private/*.m)
file(COPY ${m_files} ${SOURCE_DIR}/SCH_coeff_J-41.inp DESTINATION ${root}/inst)
file(COPY ${private_files} DESTINATION ${root}/inst/private)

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
