# metadata.json is the one home of the project's name, version, licence,
# description, homepage and maintainer: the files that must stay in the tree
# and the R and Octave packages the build makes agree with it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(kostrel_metadata_r_tarball -)
if(KOSTREL_R_TARBALL)
  set(kostrel_metadata_r_tarball ${KOSTREL_R_TARBALL})
endif()
set(kostrel_metadata_octave_tarball -)
if(KOSTREL_OCTAVE_PACKAGE)
  set(kostrel_metadata_octave_tarball ${KOSTREL_OCTAVE_PACKAGE})
endif()
add_test(NAME metadata_agrees
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/metadata/agree_test.py ${PROJECT_SOURCE_DIR}
    ${kostrel_metadata_r_tarball} ${kostrel_metadata_octave_tarball})
