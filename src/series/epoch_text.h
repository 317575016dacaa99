// Numbers given as text, for the options and the epochs lists.
//
// epoch_number: a whole text as a double by the program's own syntax and
// conversion (kostrel::parse_number), so that an epoch given as text is the
// double the program takes for the same answer: "1502.5", "+5", "-1e3",
// ".5", "1.5d3", "1.5+3"; not "", "0x10", "inf", "nan", "5y", "1e400". A
// text of -0 gives 0, the epoch 0.
//
// typed_number(text, decimal): a number a user typed outside the program's
// dialog (an option's value, an epoch of a list or a sample column): the
// program's syntax less one form, and with its decimal mark. The form left
// out is a sign right after the digits, an exponent without its letter
// ("1.5+3", "5-1"), since where a person types an epoch it is far more
// often a range ("1500-1600", "1450-50") than a power of ten. The decimal
// mark is '.' or ',' (a spreadsheet's in German or French settings): with
// ',', a text that holds '.' (a thousands separator, "1.503") is refused,
// never read as 1.503; with '.', a number written with a comma ("1502,5")
// is refused as such, so that the message can say how to read it. The
// result is the number, or what is wrong with the text (a typed_fault),
// for each front end to word in its own terms.
//
// listed_epoch(text, where, decimal): one epoch of an epochs list or a
// sample column, blanks (space, tab) around it allowed, read by
// typed_number. Each refusal is an epoch_error (a run_failure: bad data,
// status 1) with its fault and text, whose message begins with `where`
// ("ages.txt:3", "samples.csv:4: column 2 (age)"):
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

enum class typed_fault {
  none,
  empty,
  not_a_number,
  range_like,               // "1500-1600": an exponent's minus without its letter
  exponent_without_letter,  // "1.5+3"
  decimal_comma,            // "1502,5" where the mark is '.'
  point_with_comma,         // "1.503" where the mark is ','
  outside_model,            // a number, but not an epoch of the model (listed_epoch)
};

struct typed_reading {
  typed_fault fault = typed_fault::none;
  double value = 0;             // the number (for range_like and exponent_without_letter, as the
                                // program would read it)
  std::size_t exponent_at = 0;  // range_like, exponent_without_letter: where its sign is
};

inline typed_reading typed_number(std::string_view text, char decimal = '.') {
  typed_reading r;
  if (text.empty()) {
    r.fault = typed_fault::empty;
    return r;
  }
  std::string as_point(text);
  std::size_t comma = as_point.find(',');
  if (decimal == ',') {
    if (comma != std::string::npos && as_point.find(',', comma + 1) == std::string::npos) as_point[comma] = '.';
    else if (comma != std::string::npos) as_point[comma] = 'x';  // two commas: no number
  }
  std::optional<double> t = epoch_number(as_point);
  if (!t && decimal == '.' && comma != std::string::npos &&
      text.find('.') == std::string_view::npos) {
    as_point[comma] = '.';
    if (epoch_number(as_point)) r.fault = typed_fault::decimal_comma;
  }
  if (!t) {
    if (r.fault == typed_fault::none) r.fault = typed_fault::not_a_number;
    return r;
  }
  r.value = *t;
  if (decimal == ',' && text.find('.') != std::string_view::npos) {
    r.fault = typed_fault::point_with_comma;
    return r;
  }
  // The exponent's sign follows the mantissa's last digit or point.
  std::size_t sign = text.find_first_of("+-", 1);
  if (sign != std::string_view::npos &&
      ((text[sign - 1] >= '0' && text[sign - 1] <= '9') || text[sign - 1] == '.' || text[sign - 1] == ',')) {
    r.fault = text[sign] == '-' ? typed_fault::range_like : typed_fault::exponent_without_letter;
    r.exponent_at = sign;
  }
  return r;
}

// The text of a number with an exponent without its letter, with the
// letter: "1500-1600" as "1500e-1600".
inline std::string with_exponent_letter(std::string_view text, std::size_t exponent_at) {
  return kostrel::message(outside{text.substr(0, exponent_at)}, "e", outside{text.substr(exponent_at)});
}

// The midpoint of a text taken for a range, "1500-1600" (its sign at
// `exponent_at`) as "1550", where both ends are epochs and the second is
// the later; none otherwise ("1450-50").
inline std::optional<std::string> range_midpoint(std::string_view text, std::size_t exponent_at) {
  std::optional<double> a = epoch_number(text.substr(0, exponent_at)), b = epoch_number(text.substr(exponent_at + 1));
  if (!a || !b || !(*b > *a) || !kostrel::in_model(*a) || !kostrel::in_model(*b)) return std::nullopt;
  std::string mid;
  kostrel::append_shortest(mid, *a + (*b - *a) / 2);
  return mid;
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

inline double listed_epoch(std::string_view text, const std::string& where, char decimal = '.') {
  constexpr std::string_view blanks = " \t";
  std::size_t b = text.find_first_not_of(blanks);
  if (b == std::string_view::npos) throw epoch_error(typed_fault::empty, "", where, " is empty");
  text = text.substr(b, text.find_last_not_of(blanks) - b + 1);
  const typed_reading r = typed_number(text, decimal);
  switch (r.fault) {
    case typed_fault::none:
    case typed_fault::outside_model:
      break;
    case typed_fault::empty:
    case typed_fault::not_a_number:
      throw epoch_error(r.fault, text, where, ": '", outside{text}, "' is not a number");
    case typed_fault::range_like:
      if (std::optional<std::string> mid = range_midpoint(text, r.exponent_at))
        throw epoch_error(r.fault, text, where, ": '", outside{text},
                          "' looks like a range; as a number it would be ", with_exponent_letter(text, r.exponent_at),
                          " (an exponent without its letter), which is not taken here: give one epoch, such as "
                          "its midpoint ", *mid);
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
  }
  if (!kostrel::in_model(r.value))
    throw epoch_error(typed_fault::outside_model, text, where, ": ", outside{text}, " ", kostrel::outside_model_words());
  return r.value;
}

}  // namespace kostrel::series
