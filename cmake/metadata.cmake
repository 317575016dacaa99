# The project's metadata, whose one home is metadata.json at the top of the
# tree: its name, version, date of release, licence, one-line description,
# homepage, and maintainer with e-mail address. Read by CMakeLists.txt
# (before project()) and by the scripts that lay out the R and Octave
# packages; the packages' own files take their fields from these variables:
#   KOSTREL_METADATA_NAME, _VERSION, _DATE, _LICENCE, _DESCRIPTION,
#   _HOMEPAGE, _MAINTAINER, _EMAIL
# pyproject.toml and CITATION.cff stay in the tree, as their tools read them
# there; tests/metadata/agree_test.py holds them to this file.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../metadata.json kostrel_metadata_json)
foreach(kostrel_metadata_field name version date licence description homepage maintainer email)
  string(TOUPPER ${kostrel_metadata_field} kostrel_metadata_upper)
  string(JSON KOSTREL_METADATA_${kostrel_metadata_upper} GET "${kostrel_metadata_json}" ${kostrel_metadata_field})
endforeach()
unset(kostrel_metadata_json)
unset(kostrel_metadata_field)
unset(kostrel_metadata_upper)
