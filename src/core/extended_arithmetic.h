// The extended arithmetic of the error propagation: squares with a 64-bit
// significand, and products, sums and roots rounded to a 53-bit significand
// while the exponent stays unbounded, so that nothing overflows or
// underflows between the squares and the stored root.
//
// Every operation takes the exact result and rounds it once, to nearest
// with ties to even. All of it is integer arithmetic on the significand.
// Each rounding has its two paths here side by side: the general one, out
// of line, and the one for factors of the fast form (fast_square,
// fast_product, fast_sum, fast_root), inline below.
//
//   square64(1 + 2^-27)       -> 1 + 2^-26 + 2^-54 (a double would drop 2^-54)
//   mul53(1e-200, 1e-200)     -> about 1e-400, not 0
//   add53(1, 2^-53)           -> 1 (a tie, to even)
//   sqrt53(2^-2080)           -> 2^-1040; to_double makes it the subnormal 2^-1040
//   to_double(3·2^-1075)      -> 2^-1073 (1.5 units of 2^-1074, a tie, to even)
//   to_double(0)              -> +0
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/uint128.h"

namespace model {

// The largest double's 53 bits, placed as an extended significand.
constexpr std::uint64_t kMaxSignificand = ((std::uint64_t{1} << 53) - 1) << 11;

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

// ---- The same roundings for factors of the fast form ------------------------
//
// Where every factor of the error formula is 0 or lies in [2^-511, 2^511),
// no square leaves the normal range of a double, so the formula meets no
// range limit before the sum. There each step is the same single rounding
// as the general one above, written for the sizes it is known to have: a
// square of two 53-bit significands is of 105 or 106 bits, a product of two
// 64-bit ones of 127 or 128 bits. Which path an error takes is decided by
// its caller (fast_form of every factor).

using textio::uint128;

// A factor of the fast form: its 53-bit significand and the exponent of
// its leading bit, or a significand of 0 for 0.
struct fast_factor {
  std::uint64_t m;
  int e;
};

inline bool fast_form(double x, fast_factor& f) {
  auto bits = std::bit_cast<std::uint64_t>(x);
  auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased == 0 && (bits << 1) == 0) {
    f = {0, 0};
    return true;
  }
  if (biased < 1023 - 511 || biased >= 1023 + 511) return false;
  f = {(bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52), biased - 1023};
  return true;
}

// `kept`, of `top_bits` bits, rounded up when what was cut off lies above
// half a unit of its last bit, or at the half with `kept` odd (ties to
// even); a carry out of the top bit renormalises.
inline extended rounded(std::uint64_t kept, bool above_half, bool at_half, int top_bits, int exponent) {
  if (above_half || (at_half && (kept & 1) != 0)) ++kept;
  if ((kept >> top_bits) != 0) {
    kept >>= 1;
    ++exponent;
  }
  return {kept << (64 - top_bits), exponent};
}

// x², 64 bits kept: square64 for a factor of the fast form. The square
// has 105 or 106 bits; the 41 or 42 cut off lie in its low word.
inline extended fast_square(fast_factor f) {
  if (f.m == 0) return {};
  uint128 p = uint128{f.m} * f.m;
  int top = static_cast<int>(p >> 105);  // 1 when the square has 106 bits
  int shift = 41 + top;
  auto kept = static_cast<std::uint64_t>(p >> shift);
  auto low = static_cast<std::uint64_t>(p);
  std::uint64_t rest = low & ((std::uint64_t{1} << shift) - 1);
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) return {std::uint64_t{1} << 63, 2 * f.e + top + 1};
  }
  return {kept, 2 * f.e + top};
}

// a·b, 53 bits kept: mul53 for two squares of the fast form.
inline extended fast_product(extended a, extended b) {
  if (a.significand == 0 || b.significand == 0) return {};
  uint128 p = uint128{a.significand} * b.significand;
  auto hi = static_cast<std::uint64_t>(p >> 64);
  auto lo = static_cast<std::uint64_t>(p);
  int top = static_cast<int>(hi >> 63);  // 1 when the product has 128 bits
  int shift = 10 + top;                  // of the high word; the low word is all below
  std::uint64_t rest = hi & ((std::uint64_t{1} << shift) - 1);
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return rounded(hi >> shift, rest > half || (rest == half && lo != 0), rest == half && lo == 0, 53,
                 a.exponent + b.exponent + top);
}

// a + b, 53 bits kept: add53 for two products of the fast form. The
// smaller is aligned to the larger with 10 guard bits, so that the sum
// fits 64 bits; what of it falls below them only makes the sum a little
// more than the bits kept (`sticky`).
inline extended fast_sum(extended a, extended b) {
  if (a.significand == 0) return b;
  if (b.significand == 0) return a;
  if (b.exponent > a.exponent) std::swap(a, b);
  unsigned d = static_cast<unsigned>(a.exponent - b.exponent);
  std::uint64_t big = a.significand >> 1;      // 53 bits at bits 10..62
  std::uint64_t small = b.significand >> 1;
  std::uint64_t aligned = d < 64 ? small >> d : 0;
  bool sticky = d < 64 ? (small & ((std::uint64_t{1} << d) - 1)) != 0 : true;
  std::uint64_t sum = big + aligned;           // 63 or 64 bits
  int top = static_cast<int>(sum >> 63);       // 1 when the sum carried into bit 63
  int shift = 10 + top;
  std::uint64_t rest = sum & ((std::uint64_t{1} << shift) - 1);
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return rounded(sum >> shift, rest > half || (rest == half && sticky), rest == half && !sticky, 53,
                 a.exponent + top);
}

// The root of a sum of the fast form, stored as a double: the sum lies in
// [2^-2044, 2^1024) or is 0, so its root is a normal double, the double
// root of its significand (as sqrt53 takes it) scaled by a power of two.
inline double fast_root(extended s) {
  if (s.significand == 0) return 0.0;
  double m = static_cast<double>(s.significand >> 11);  // exact: 53 bits
  int e = s.exponent - 52;
  if ((e & 1) != 0) {
    m *= 2.0;
    --e;
  }
  auto bits = std::bit_cast<std::int64_t>(std::sqrt(m));
  return std::bit_cast<double>(bits + (static_cast<std::int64_t>(e / 2) << 52));
}

inline bool fast_above_double_range(extended s) {
  return s.exponent > 1023 || (s.exponent == 1023 && s.significand > kMaxSignificand);
}

}  // namespace model
