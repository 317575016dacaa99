# {fmt}'s headers (Debian's libfmt-dev, used header-only) for any build,
# the cross builds and the WebAssembly one included: the build machine's
# /usr/include/fmt, seen through a folder that holds nothing else, so that
# no other header of the build machine comes with it. Defines the
# interface target kostrel_fmt_headers.
if(NOT TARGET kostrel_fmt_headers)
  find_path(KOSTREL_FMT_INCLUDE fmt/format.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(kostrel_fmt_folder ${CMAKE_BINARY_DIR}/fmt_headers)
  file(MAKE_DIRECTORY ${kostrel_fmt_folder})
  file(CREATE_LINK ${KOSTREL_FMT_INCLUDE}/fmt ${kostrel_fmt_folder}/fmt SYMBOLIC)
  add_library(kostrel_fmt_headers INTERFACE)
  target_include_directories(kostrel_fmt_headers SYSTEM INTERFACE ${kostrel_fmt_folder})
endif()
