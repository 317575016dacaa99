# cmake -P script of the test man_page_kostrel-series_synopsis_matches_help
# (tests/man_pages.cmake): the SYNOPSIS of kostrel-series(1) lists the
# options of `kostrel-series --help`, each with its argument's name, in the
# order of its usage line; and the help's option list names no other.
# Only the options are compared, not their prose.
# Inputs: PROGRAM (kostrel-series), PAGE (man/kostrel-series.1).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

# A ";" (as in ",|;|tab") is written <semicolon>, so that CMake's lists
# keep it.
run("kostrel-series --help" ${PROGRAM} --help)
string(REPLACE ";" "<semicolon>" help "${run_output}")
string(REGEX MATCH "(^|\n)usage: [^\n]*" usage "${help}")
if(NOT usage)
  message(FATAL_ERROR "no usage line in kostrel-series --help:\n${help}")
endif()
# "[--plot FILE.svg|.pdf|.png [--title TEXT]" -> "--plot FILE.svg|.pdf|.png;--title TEXT"
string(REGEX MATCHALL "--[a-z-]+( [^][ -][^][ ]*)?" from_usage "${usage}")

# The option list: "  -h,--help  ...", "  --table FILE  ...": the long names.
string(REGEX MATCH "\nOptions:\n.*" options "${help}")
string(REGEX MATCHALL "\n  (-[a-zA-Z],)?--[a-z-]+" listed "${options}")
list(TRANSFORM listed REPLACE "^\n  (-[a-zA-Z],)?" "")
set(from_usage_names ${from_usage})
list(TRANSFORM from_usage_names REPLACE " .*" "")
list(SORT from_usage_names)
list(SORT listed)
expect_equal("the options of the usage line and of the option list of --help" "${from_usage_names}" "${listed}")

# The SYNOPSIS: ".OP \-\-table FILE" between .SY and .YS, roff's \- read as -.
file(READ ${PAGE} page)
string(REPLACE ";" "<semicolon>" page "${page}")
string(REGEX MATCH "\n\\.SH SYNOPSIS\n\\.SY [^\n]*\n(.*)\n\\.YS\n" found "${page}")
if(NOT found)
  message(FATAL_ERROR "no SYNOPSIS with .SY and .YS in ${PAGE}")
endif()
string(REGEX MATCHALL "\\.OP [^\n]*" synopsis "${CMAKE_MATCH_1}")
list(TRANSFORM synopsis REPLACE "^\\.OP " "")
list(TRANSFORM synopsis REPLACE "\\\\-" "-")
expect_equal("the SYNOPSIS of ${PAGE} against kostrel-series --help" "${synopsis}" "${from_usage}")
