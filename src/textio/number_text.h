// Conversion of a number's text to a double, exactly by the system's own
// rounding rules (not the nearest-double rule of strtod).
//
// Syntax: [sign] mantissa [exponent], where the mantissa is digits with an
// optional point (at least one digit), and the exponent is E/e/D/d with an
// optional sign and digits, or a sign and digits with no letter ("5-1" is
// 0.5). Nothing else: no blanks, no INF/NAN, no hex.
#pragma once

namespace textio {

enum class number_status {
  ok,        // `out` holds the value (zero and subnormals included)
  invalid,   // the text is not wholly a number
  overflow,  // decimal exponent above 5200, or beyond the largest double
};

// Converts the text [first, last). On a status other than ok, `out` is left
// unchanged.
number_status parse_number(const char* first, const char* last, double& out);

}  // namespace textio
