# Lays out the R package's source in STAGE/kostrel for R CMD build: the
# package's own files (r/), with the library's C++ sources and headers in
# src/lib, the generated version.h, the bundled table for
# kostrel_table(NULL) and inst/CITATION from CITATION.cff. Whole folders
# are copied by pattern, so that a file added to the library is in the
# package without naming it here.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DSTAGE=... -DVERSION=... -P r_stage.cmake
set(package ${STAGE}/kostrel)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${package})
file(COPY ${SOURCE_DIR}/r/ DESTINATION ${package})
file(COPY ${SOURCE_DIR}/src/core ${SOURCE_DIR}/src/kostrel DESTINATION ${package}/src/lib
  FILES_MATCHING PATTERN "*.cc" PATTERN "*.h")
# Of the series library, its headers and the rules of a sample table's
# columns that kostrel_samples shares with kostrel-series (which column
# holds the epochs, the output names); its readers and writers are not
# used.
file(COPY ${SOURCE_DIR}/src/series DESTINATION ${package}/src/lib
  FILES_MATCHING PATTERN "*.h" PATTERN "epoch_column.cc" PATTERN "field_names.cc" PATTERN "packed_fields.cc")
# The system calls of POSIX and of Windows: configure (configure.win on
# Windows) compiles those of the system built for.
file(GLOB platform ${SOURCE_DIR}/src/platform/*.h ${SOURCE_DIR}/src/platform/*.cc)
file(COPY ${platform} DESTINATION ${package}/src/lib/platform)
file(GLOB headers ${SOURCE_DIR}/include/kostrel/*.h)
file(COPY ${headers} ${BINARY_DIR}/include/kostrel/version.h DESTINATION ${package}/src/lib/include/kostrel)
file(COPY ${SOURCE_DIR}/SCH_coeff_J-41.inp DESTINATION ${package}/inst/extdata)
# The version, licence, homepage and maintainer (the first person, the
# package's creator) are metadata.json's.
include(${SOURCE_DIR}/cmake/metadata.cmake)
file(READ ${package}/DESCRIPTION description)
string(REGEX REPLACE "\nVersion: [^\n]*" "\nVersion: ${KOSTREL_METADATA_VERSION}" description "${description}")
string(REGEX REPLACE "\nLicense: [^\n]*" "\nLicense: ${KOSTREL_METADATA_LICENCE} + file LICENSE" description
  "${description}")
string(REGEX REPLACE "\nURL: [^\n]*" "" description "${description}")
string(REGEX REPLACE "\nEncoding: " "\nURL: ${KOSTREL_METADATA_HOMEPAGE}\nEncoding: " description "${description}")
string(REGEX REPLACE "person\\(\"[^\"]*\"(, role = c\\(\"aut\", \"cre\")"
  "person(\"${KOSTREL_METADATA_MAINTAINER}\"\\1" description "${description}")
# The creator is the one person with an e-mail address.
string(REGEX REPLACE "email = \"[^\"]*\"" "email = \"${KOSTREL_METADATA_EMAIL}\"" description "${description}")
file(WRITE ${package}/DESCRIPTION "${description}")
# inst/CITATION from the project's CITATION.cff.
file(READ ${SOURCE_DIR}/CITATION.cff cff)
foreach(key title message version date-released license)
  string(REGEX MATCH "\n${key}: \"?([^\"\n]*)\"?" found "${cff}")
  if(NOT found)
    message(FATAL_ERROR "CITATION.cff has no ${key}")
  endif()
  set(cff_${key} "${CMAKE_MATCH_1}")
endforeach()
string(REGEX MATCH "\n  - name: \"([^\"\n]*)\"" found "${cff}")
set(cff_author "${CMAKE_MATCH_1}")
string(SUBSTRING "${cff_date-released}" 0 4 cff_year)
file(WRITE ${package}/inst/CITATION "# Made from the project's CITATION.cff by the build.
bibentry(
  bibtype = \"Manual\",
  header = \"${cff_message}\",
  title = \"${cff_title}\",
  author = person(\"${cff_author}\"),
  year = \"${cff_year}\",
  note = \"R package version ${cff_version}, released ${cff_date-released}, ${cff_license} licence\",
  textVersion = \"${cff_author} (${cff_year}). ${cff_title}. R package version ${cff_version}.\"
)
")
