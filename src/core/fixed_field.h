// The fixed-point field of the program's report: one double as exactly
// `width` characters with `decimals` places after the point. The rule
// lives here, below the program, so that the series tool rounds as the
// report does (its --decimals).
//
// The value is first reduced to 17 significant digits (half-up on the 18th
// digit of its exact decimal expansion), then that decimal form is rounded
// half-up to `decimals` places, or to 16 significant digits when that would
// need more, the places after the 16th digit showing 0. No plus sign, no
// minus sign on a value shown as zero, no digit before the point of a value
// below 1 (unless decimals is 0). Too wide: `width` asterisks.
//
//   format_fixed(-123.45678, 12, 4) -> "   -123.4568"
//   format_fixed(0.5, 12, 4)        -> "       .5000"
//   format_fixed(2.5, 5, 0)         -> "   3."   (a tie goes up)
//   format_fixed(0.00035, 12, 4)    -> "       .0004"  (stored just below the
//                                      tie; its 17 digits are the tie)
//   format_fixed(-0.00004, 12, 4)   -> "       .0000"
//   format_fixed(0.0, 5, 0)         -> "   0."
//   format_fixed(-1234567, 12, 4)   -> "************"
#pragma once

#include <string>

namespace kostrel::core {

// Writes exactly `width` bytes to out. Preconditions: x finite, width >= 1,
// decimals >= 0, out has room for `width` bytes.
void format_fixed(double x, int width, int decimals, char* out);

// Appends the field's text without the blanks before it, however wide it
// is (never asterisks): the same digits as a field wide enough.
//   append_fixed(out, -123.45678, 4) appends "-123.4568"; (0.5, 4) ".5000";
//   (2.5, 0) "3."; (1e20, 1) "100000000000000000000.0"
// Preconditions: x finite, decimals >= 0.
void append_fixed(std::string& out, double x, int decimals);

}  // namespace kostrel::core
