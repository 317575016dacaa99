// The extended arithmetic of the error propagation: squares with a 64-bit
// significand, and products, sums and roots rounded to a 53-bit significand
// while the exponent stays unbounded, so that nothing overflows or
// underflows between the squares and the stored root.
//
// Every operation takes the exact result and rounds it once, to nearest
// with ties to even. All of it is integer arithmetic on the significand.
//
//   square64(1 + 2^-27)       -> 1 + 2^-26 + 2^-54 (a double would drop 2^-54)
//   mul53(1e-200, 1e-200)     -> about 1e-400, not 0
//   add53(1, 2^-53)           -> 1 (a tie, to even)
//   sqrt53(2^-2080)           -> 2^-1040; to_double makes it the subnormal 2^-1040
//   to_double(3·2^-1075)      -> 2^-1073 (1.5 units of 2^-1074, a tie, to even)
//   to_double(0)              -> +0
#pragma once

#include <cstdint>

namespace model {

// significand · 2^(exponent − 63). The significand is 0 (the value 0, of
// either sign's square) or has bit 63 set, so `exponent` is that of the
// leading bit: the value lies in [2^exponent, 2^(exponent+1)).
struct extended {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// x², rounded to 64 bits.
extended square64(double x);

// x², rounded to the nearest double (subnormal or zero below 2^-1022).
// Precondition: x² does not exceed the largest double.
extended square_as_double(double x);

// Above the largest double, 1.7976931348623157e308.
bool above_double_range(extended v);

// Not zero and below the smallest normal double, 2^-1022.
bool below_normal_range(extended v);

// a · b, rounded to 53 bits.
extended mul53(extended a, extended b);

// a + b for a, b >= 0, rounded to 53 bits.
extended add53(extended a, extended b);

// The root of a >= 0, rounded to 53 bits.
extended sqrt53(extended a);

// v stored as a double: rounded to 53 bits, or to a multiple of 2^-1074
// below 2^-1022. Zero gives +0. Precondition: not above_double_range once
// rounded.
double to_double(extended v);

}  // namespace model
