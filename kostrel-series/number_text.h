// Numbers given as text, for the options and the epochs lists.
//
// epoch_number: a whole text as a double by the program's own syntax and
// conversion (kostrel::parse_number), so that an epoch given as text is the
// double the program takes for the same answer: "1502.5", "+5", "-1e3",
// ".5", "1.5d3"; not "", "0x10", "inf", "nan", "5y", "1e400". A text of
// -0 gives 0, the epoch 0.
//
// The output's numbers are kostrel::append_shortest's.
#pragma once

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <optional>
#include <string_view>

namespace kostrel::series {

inline std::optional<double> epoch_number(std::string_view text) {
  try {
    return kostrel::parse_number(text) + 0.0;
  } catch (const kostrel::error&) {
    return std::nullopt;
  }
}

}  // namespace kostrel::series
