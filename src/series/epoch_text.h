// The words of a refused epoch of an epochs list or a sample table, shared
// by every front end that reads them (kostrel-series, the page); the rule
// of each kind of field is field_rules.h's.
//
// listed_epoch(text, where, decimal): one epoch of an epochs list
// (field_rules.h' list_line); cell_epoch(text, where, decimal, separator):
// one of a sample table's epoch column (sample_cell). Each refusal is an
// epoch_error (a run_failure: bad data, status 1) with its fault and text,
// whose message begins with `where` ("ages.txt:3", "samples.csv:4: column
// 2 (age)"):
//   "ages.txt:3: 'abc' is not a number"
//   "ages.txt:3: 2000 is outside 0..1900 AD"
//   "ages.txt:3: '1500-1600' looks like a range; as a number it would be
//    1500e-1600 (an exponent without its letter), which is not taken here:
//    give one epoch, such as its midpoint 1550" ("...: give one epoch"
//    where the text is no range of epochs, "1450-50")
//   "ages.txt:3: '1.5+3' has an exponent without its letter; write 1.5e+3"
//   "ages.txt:3: '1502,5' has a decimal comma, which is not taken here"
//   "ages.txt:3: '1.503' has a point, which is not taken with a decimal
//    comma (a thousands separator?)"
//   "samples.csv:4: column 2 (age): '1.503' has a point and three digits in
//    a table separated by ';': 1.503 with a decimal point, 1503 with a
//    thousands point"
//   "samples.csv:4: column 2 (age) is empty"
// Texts from outside are shown escaped (kostrel::shown_text: control
// bytes, bytes that are not UTF-8 and invisible characters such as a
// no-break space as \xNN).
//
// The output's numbers are kostrel::append_shortest's.
#pragma once

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <optional>
#include <string>
#include <string_view>

#include "series/field_rules.h"
#include "series/series_errors.h"
#include "series/shown_blanks.h"

namespace kostrel::series {

// The text of a number with an exponent without its letter, with the
// letter: "1500-1600" as "1500e-1600".
inline std::string with_exponent_letter(std::string_view text, std::size_t exponent_at) {
  return kostrel::message(outside{text.substr(0, exponent_at)}, "e", outside{text.substr(exponent_at)});
}

// A refused epoch of a list or a sample column: its fault, its text and
// where it is ("ages.txt:3"), for a front end to word in its own terms;
// what() is the message above.
struct epoch_error : run_failure {
  template <class... Pieces>
  epoch_error(typed_fault f, std::string_view t, const std::string& w, const Pieces&... pieces)
      : run_failure(w, pieces...), fault(f), text(t), where(w) {}
  typed_fault fault;
  std::string text;
  std::string where;
};

// The refusal of a reading that is not an epoch, worded.
[[noreturn]] inline void refuse_epoch(const typed_reading& r, const std::string& where) {
  const std::string_view text = r.text;
  const std::string shown = shown_with_no_break_spaces(text);
  switch (r.fault) {
    case typed_fault::none:
    case typed_fault::outside_model:
    case typed_fault::not_above_zero:
    case typed_fault::outside_sides:
      break;
    case typed_fault::empty:
      throw epoch_error(r.fault, text, where, " is empty");
    case typed_fault::not_a_number:
      throw epoch_error(r.fault, text, where, ": '", shown, "' is not a number");
    case typed_fault::range_like:
      if (r.range && r.range->midpoint)
        throw epoch_error(r.fault, text, where, ": '", outside{text},
                          "' looks like a range; as a number it would be ", with_exponent_letter(text, r.exponent_at),
                          " (an exponent without its letter), which is not taken here: give one epoch, such as "
                          "its midpoint ", *r.range->midpoint);
      throw epoch_error(r.fault, text, where, ": '", outside{text}, "' looks like a range; as a number it would be ",
                        with_exponent_letter(text, r.exponent_at),
                        " (an exponent without its letter), which is not taken here: give one epoch");
    case typed_fault::exponent_without_letter:
      throw epoch_error(r.fault, text, where, ": '", outside{text}, "' has an exponent without its letter; write ",
                        with_exponent_letter(text, r.exponent_at));
    case typed_fault::decimal_comma:
      throw epoch_error(r.fault, text, where, ": '", outside{text}, "' has a decimal comma, which is not taken here");
    case typed_fault::point_with_comma:
      throw epoch_error(r.fault, text, where, ": '", outside{text},
                        "' has a point, which is not taken with a decimal comma (a thousands separator?)");
    case typed_fault::thousands_point: {
      std::string as_decimal, as_thousands;
      kostrel::append_shortest(as_decimal, r.as_decimal);
      kostrel::append_shortest(as_thousands, r.as_thousands);
      throw epoch_error(r.fault, text, where, ": '", outside{text},
                        "' has a point and three digits in a table separated by ';': ", as_decimal,
                        " with a decimal point, ", as_thousands, " with a thousands point");
    }
  }
  throw epoch_error(typed_fault::outside_model, text, where, ": ", outside{text}, " ", kostrel::outside_model_words());
}

inline double listed_epoch(std::string_view text, const std::string& where, char decimal = 0) {
  const typed_reading r = list_line(text, decimal);
  if (!r.ok()) refuse_epoch(r, where);
  return r.value;
}

inline double cell_epoch(std::string_view text, const std::string& where, char decimal, char separator) {
  const typed_reading r = sample_cell(text, decimal, separator);
  if (!r.ok()) refuse_epoch(r, where);
  return r.value;
}

}  // namespace kostrel::series
