# The Windows download, made with cpack in the Windows build (build/windows):
#   cpack -G ZIP   kostrel-<version>-win64.zip, one folder of that name
#                  holding kostrel.exe, kostrel-series.exe, README.md
#                  for Windows (cmake/windows_readme.md) with the guides
#                  (docs/*.md and their pictures),
#                  LICENSE and the example table SCH_coeff_J-41.inp, and
#                  the page kostrel.html where it has been built (the web
#                  preset, build/web/kostrel.html, or KOSTREL_WEB_PAGE)
# The programs carry their C and C++ runtimes: nothing else is needed
# beside them. A user unpacks the folder, opens a console window in it and
# runs kostrel there, where the table is.
install(TARGETS kostrel RUNTIME DESTINATION .)
if(TARGET kostrel-series)
  install(TARGETS kostrel-series RUNTIME DESTINATION .)
endif()
# The README of the zip is Windows' own (cmake/windows_readme.md): how to
# run the programs in the unpacked folder, and where its guides are.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows_readme.md DESTINATION . RENAME README.md)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/SCH_coeff_J-41.inp DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION docs
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.svg")
set(KOSTREL_WEB_PAGE ${PROJECT_SOURCE_DIR}/build/web/kostrel.html CACHE FILEPATH
  "the page kostrel.html to put beside the programs, where it has been built")
install(FILES ${KOSTREL_WEB_PAGE} DESTINATION . OPTIONAL)

set(CPACK_PACKAGE_NAME ${KOSTREL_METADATA_NAME})
set(CPACK_PACKAGE_VENDOR "${KOSTREL_METADATA_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
