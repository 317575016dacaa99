// Numbers given as text, for the options and the epochs lists.
//
// epoch_number: a whole text as a double by the program's own syntax and
// conversion (kostrel::parse_number), so that an epoch given as text is the
// double the program takes for the same answer: "1502.5", "+5", "-1e3",
// ".5", "1.5d3", "1.5+3"; not "", "0x10", "inf", "nan", "5y", "1e400". A
// text of -0 gives 0, the epoch 0.
//
// listed_epoch(text, where): one epoch of an epochs list or a sample
// column, blanks (space, tab) around it allowed. The program's syntax less
// one form: a sign right after the digits, an exponent without its letter
// ("1.5+3", "5-1"), is refused, since in a list it is far more often a
// range ("1500-1600", "1450-50") than a power of ten. Each refusal is a
// run_failure (bad data: status 1) whose message begins with `where`
// ("ages.txt:3", "samples.csv:4: column 2 (age)"):
//   "ages.txt:3: 'abc' is not a number"
//   "ages.txt:3: 2000 is outside 0..1900 AD"
//   "ages.txt:3: '1500-1600' looks like a range; as a number it would be
//    1500e-1600 (an exponent without its letter), which is not taken here"
//   "ages.txt:3: '1.5+3' has an exponent without its letter; write 1.5e+3"
//   "samples.csv:4: column 2 (age) is empty"
//
// The output's numbers are kostrel::append_shortest's.
#pragma once

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <optional>
#include <string>
#include <string_view>

#include "series/series_errors.h"

namespace kostrel::series {

inline std::optional<double> epoch_number(std::string_view text) {
  try {
    return kostrel::parse_number(text) + 0.0;
  } catch (const kostrel::error&) {
    return std::nullopt;
  }
}

inline double listed_epoch(std::string_view text, const std::string& where) {
  constexpr std::string_view blanks = " \t";
  std::size_t b = text.find_first_not_of(blanks);
  if (b == std::string_view::npos) throw run_failure(where, " is empty");
  text = text.substr(b, text.find_last_not_of(blanks) - b + 1);
  std::optional<double> t = epoch_number(text);
  if (!t) throw run_failure(where, ": '", outside{text}, "' is not a number");
  // The exponent's sign follows the mantissa's last digit or point.
  std::size_t sign = text.find_first_of("+-", 1);
  if (sign != std::string_view::npos &&
      ((text[sign - 1] >= '0' && text[sign - 1] <= '9') || text[sign - 1] == '.')) {
    const std::string as_exponent =
        kostrel::message(outside{text.substr(0, sign)}, "e", outside{text.substr(sign)});
    if (text[sign] == '-')
      throw run_failure(where, ": '", outside{text}, "' looks like a range; as a number it would be ",
                        as_exponent, " (an exponent without its letter), which is not taken here");
    throw run_failure(where, ": '", outside{text}, "' has an exponent without its letter; write ",
                      as_exponent);
  }
  if (!kostrel::in_model(*t))
    throw run_failure(where, ": ", outside{text}, " ", kostrel::outside_model_words());
  return *t;
}

}  // namespace kostrel::series
