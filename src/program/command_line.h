// The program's arguments of its own: `kostrel -h` and `kostrel --help`
// print the usage and `kostrel --version` the version, on standard output,
// and the program ends with status 0 before any file is touched. Any other
// command line, these words among others included, is ignored: the run
// goes on.
#pragma once

namespace kostrel::program {

// True when the command line is exactly one of these and its text has
// been written (the caller then exits with status 0).
bool answered_command_line(int argc, const char* const* argv);

}  // namespace kostrel::program
