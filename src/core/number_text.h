// Conversion of a number's text to a double, exactly by the model's reading
// rules: an 80-bit product cut to 53 bits as described under Value below
// (not the nearest-double rule of strtod).
//
// Syntax: [sign] mantissa [exponent], where the mantissa is digits with an
// optional point (at least one digit), and the exponent is E/e/D/d with an
// optional sign and digits, or a sign and digits with no letter ("5-1" is
// 0.5). Nothing else: no blanks, no INF/NAN, no hex.
//
// Value: at most 24 significant digits take part (later ones are ignored,
// not rounded in); M * 10^E is formed with an 80-bit significand, one
// rounded power of ten per base-8 digit of E, then cut to 53 bits, one unit
// added only when the first cut bit is 1 and some cut bit from the third on
// is 1. So exact halves and three-quarters go to the smaller magnitude:
//   "1.5+3" -> 1500            "9007199254740993" -> 9007199254740992
//   "-0" -> -0.0               "18014398509481987" -> 18014398509481984
//   "0E9999" -> 0              "1E-400" -> 0, "-1E-400" -> -0.0
//   "1E400" -> overflow        "1.79769313486231581E308" -> overflow
//   "1.5E" -> invalid          "0x1A", "INF", "1.5 " -> invalid
// Subnormal results are rounded by the same rule at their reduced precision.
// Any length of text is handled; no allocation.
#pragma once

namespace kostrel::core {

enum class number_status {
  ok,        // `out` holds the value (zero and subnormals included)
  invalid,   // the text is not wholly a number
  overflow,  // decimal exponent above 5200, or beyond the largest double
};

// Converts the text [first, last). On a status other than ok, `out` is left
// unchanged.
number_status convert_number_text(const char* first, const char* last, double& out);

}  // namespace kostrel::core
