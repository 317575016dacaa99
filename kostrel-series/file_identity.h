// What names lead to, links followed:
//
// same_file(a, b): both names lead to one existing file.
// same_name_or_file(a, b): the same name, or both lead to one existing file.
// names_special_file(path): `path` exists and is not a regular file (a
// terminal, a pipe, a FIFO, a directory, /dev/stdout).
// is_standard_output(path): `path` leads to the regular file that standard
// output writes into (a shell's `> path`).
#pragma once

#include <string>

namespace kostrel::series_tool {

bool same_file(const std::string& a, const std::string& b);

bool same_name_or_file(const std::string& a, const std::string& b);

bool names_special_file(const std::string& path);

bool is_standard_output(const std::string& path);

}  // namespace kostrel::series_tool
