// Numbers as text, both ways, for the options, the epochs lists and the
// CSV and JSON output.
//
// append_shortest: the shortest decimal text that reads back (strtod) as
// the same double, from std::to_chars; so no digit of the computation is
// lost and none is invented:
//   1502.5 -> "1502.5"    -3375.156543 -> "-3375.156543"    0 -> "0"
//   1e+20 -> "1e+20"      0.1 -> "0.1"                        -0.0 -> "-0"
//
// parse_number: a whole text as a double by the program's own syntax and
// conversion (kostrel::parse_number), so that an epoch given as text is the
// double the program takes for the same answer: "1502.5", "+5", "-1e3",
// ".5", "1.5d3"; not "", "0x10", "inf", "nan", "5y", "1e400".
#pragma once

#include <kostrel/kostrel.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace series {

inline void append_shortest(std::string& out, double x) {
  char buf[32];  // the longest shortest form, "-2.2250738585072014e-308", has 24
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  out.append(buf, ec == std::errc() ? end : buf);
}

inline std::optional<double> parse_number(std::string_view text) {
  try {
    return kostrel::parse_number(text) + 0.0;  // -0 is the epoch 0
  } catch (const kostrel::error&) {
    return std::nullopt;
  }
}

}  // namespace series
