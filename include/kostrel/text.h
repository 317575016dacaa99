// kostrel's text helpers, for programs that show text from outside (file
// names, table text, a user's arguments) in their messages or write the
// library's numbers as text: the library's own messages and the series
// tool's CSV and JSON are made with them.
//
//   #include <kostrel/text.h>
//   std::string message = "no file " + kostrel::shown_text(name);
//   std::string csv;
//   kostrel::append_shortest(csv, 1502.5);  // "1502.5"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kostrel {

// A text from outside as the library's messages show it: control bytes,
// bytes that are not UTF-8 and invisible characters (a byte order mark,
// zero-width and bidi marks) written as \xNN, one per byte, and cut after
// `max_characters` characters with "...":
//   "1250" -> "1250"   "15\0 00" -> "15\x00 00"   "\xef\xbb\xbf1250" -> "\xef\xbb\xbf1250"
//   "\xff" -> "\xff"   "Köln" -> "Köln"            70 x 'a' -> 60 x 'a' + "..."
std::string shown_text(std::string_view text, std::size_t max_characters = 60);

// The text as well-formed UTF-8, for JSON and XML: each byte that is not
// part of a well-formed sequence becomes U+FFFD; all else stays as it is.
//   "K\xc3\xb6ln" -> "K\xc3\xb6ln"   "t\xff.inp" -> "t\xef\xbf\xbd.inp"
std::string valid_utf8(std::string_view text);

// Appends the shortest text that reads back (strtod, from_chars) as the same
// double, as std::to_chars writes it; the library's messages, the series
// tool's CSV and JSON use it, so no digit is lost and none is invented:
//   1502.5 -> "1502.5"   0.1 -> "0.1"   -0.0 -> "-0"   1e+20 -> "1e+20"
void append_shortest(std::string& out, double x);

}  // namespace kostrel
