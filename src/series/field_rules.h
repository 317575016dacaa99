// The rule of each kind of field a person types a number into, one
// function for each, which every front end calls (kostrel-series' options,
// lists and sample tables; the page's From, To, Step, its lists and sample
// tables): the value, or what is wrong with the text (a typed_fault) with
// what a message needs to say what to type instead. Each front end words
// the fault for its own fields (an option's name, a file's line).
//
// The decimal mark: '.' or ',' as given (--decimal), or 0 where none was
// given ('.', but a sample table separated by ';' then refuses a thousands
// point, below).
//
// typed_number(text, decimal): the number a user typed outside the
// program's dialog: the program's syntax (kostrel::parse_number) less one
// form, with its decimal mark. The form left out is a sign right after the
// digits, an exponent without its letter ("1.5+3", "5-1"), since where a
// person types an epoch it is far more often a range ("1500-1600",
// "1450-50") than a power of ten. With ',', a text that holds '.' (a
// thousands separator, "1.503") is refused, never read as 1.503; with '.',
// a number written with a comma ("1502,5") is refused as such.
//
// option_number(field, text, decimal): an option's number, the whole text:
//   from, to     an epoch of the model; a letterless exponent with '-' is
//                range_like (its two ends and midpoint in `range`)
//   step         above 0 (not_above_zero); every letterless exponent is
//                exponent_without_letter (a step is no range)
//   width,height from min_plot_side to max_plot_side (kostrel/limits.h;
//                outside_sides), likewise
// list_line(text, decimal): a line of an epochs list (its comment and line
//   end taken off), blanks (space, tab) around it allowed: an epoch.
// sample_cell(text, decimal, separator): a cell of a sample table's epoch
//   column, as a list line; where the table is separated by ';' and no
//   decimal mark was given, one to three digits, a point and exactly three
//   digits ("1.503", as a German export writes 1503) are thousands_point:
//   both readings are in `as_decimal` and `as_thousands`.
//
// The advice, one rule for every field:
//   range_like: `range` holds the two ends as typed and, where both are
//     epochs and the second the later, their midpoint ("1500-1600": 1500,
//     1600, 1550; "1450-50": no midpoint)
//   decimal_comma: `with_point`, the text with a point for its comma, only
//     where that is a number by the same rule (and, for an epoch field, an
//     epoch, and the text no two epochs by the rule of a range): "1502,5"
//     -> "1502.5"; "1,5+3", "1.5e3,1600" and, for an epoch, "1500,1600"
//     -> none
#pragma once

#include <kostrel/kostrel.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kostrel::series {

enum class typed_fault {
  none,
  empty,
  not_a_number,
  range_like,               // "1500-1600": an exponent's minus without its letter
  exponent_without_letter,  // "1.5+3"
  decimal_comma,            // "1502,5" where the mark is '.'
  point_with_comma,         // "1.503" where the mark is ','
  thousands_point,          // "1.503" in a table of ';' with no mark given
  outside_model,            // a number, but not an epoch of the model
  not_above_zero,           // a step of 0 or less
  outside_sides,            // a plot's side outside min_plot_side..max_plot_side
};

// The fault's name, as the shared cases name it: "range_like".
std::string_view fault_name(typed_fault f);

// The range that a range_like text stands for.
struct range_ends {
  std::string first, second;        // as typed: "1500", "1600"
  std::optional<std::string> midpoint;  // "1550"
};

struct typed_reading {
  typed_fault fault = typed_fault::none;
  double value = 0;             // the number (for range_like and exponent_without_letter, as the
                                // program would read it; for thousands_point, as_decimal)
  std::string text;             // the text read (blanks around a line or cell taken off)
  std::size_t exponent_at = 0;  // range_like, exponent_without_letter: where its sign is
  std::optional<range_ends> range;         // range_like
  std::optional<std::string> with_point;   // decimal_comma
  double as_decimal = 0, as_thousands = 0; // thousands_point
  bool ok() const { return fault == typed_fault::none; }
};

// A whole text as a double by the program's own syntax and conversion, so
// that an epoch given as text is the double the program takes for the same
// answer: "1502.5", "+5", "-1e3", ".5", "1.5d3", "1.5+3"; not "", "0x10",
// "inf", "nan", "5y", "1e400". A text of -0 gives 0, the epoch 0.
std::optional<double> epoch_number(std::string_view text);

typed_reading typed_number(std::string_view text, char decimal = 0);

enum class number_field { from, to, step, width, height };

typed_reading option_number(number_field field, std::string_view text, char decimal = 0);
typed_reading list_line(std::string_view text, char decimal = 0);
typed_reading sample_cell(std::string_view text, char decimal, char separator);

// The midpoint of a text taken for a range, "1500-1600" (its sign at
// `exponent_at`) as "1550", where both ends are epochs and the second is
// the later; none otherwise ("1450-50").
std::optional<std::string> range_midpoint(std::string_view text, std::size_t exponent_at);

}  // namespace kostrel::series
