// The extended arithmetic of the error propagation: squares with a 64-bit
// significand, and products, sums and roots rounded to a 53-bit significand
// while the exponent stays unbounded, so that nothing overflows or
// underflows between the squares and the stored root.
//
// Every operation takes the exact result and rounds it once, to nearest
// with ties to even. All of it is integer arithmetic on the significand.
// Each rounding has its two paths here side by side: the general one, out
// of line, and the one for factors of the fast form (fast_square,
// fast_product, fast_root_of_sum), inline below.
//
//   square64(1 + 2^-27)       -> 1 + 2^-26 + 2^-54 (a double would drop 2^-54)
//   mul53(1e-200, 1e-200)     -> about 1e-400, not 0
//   add53(1, 2^-53)           -> 1 (a tie, to even)
//   sqrt53(2^-2080)           -> 2^-1040; to_double makes it the subnormal 2^-1040
//   to_double(3·2^-1075)      -> 2^-1073 (1.5 units of 2^-1074, a tie, to even)
//   to_double(0)              -> +0
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/uint128.h"

namespace kostrel::core {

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
// 64-bit ones of 127 or 128 bits; the sum of two 53-bit products, scaled by
// one power of two into [1, 4), is an IEEE double addition, and its root an
// IEEE root. Which path an error takes is decided by its caller (is_fast
// of every factor, or of every value a pair of rows can blend to).
//
// No branch depends on the data: a rounding adds its increment, a carry
// renormalises by arithmetic, a zero is met by a select. So the several
// errors of an epoch, and several epochs, overlap in the pipelines.

using core::uint128;

// A factor of the fast form: its 53-bit significand and the exponent of
// its leading bit, or a significand of 0 for 0.
struct fast_factor {
  std::uint64_t m;
  int e;
};

// Whether x is 0 or lies in [2^-511, 2^511) in magnitude.
inline bool is_fast(double x) {
  auto biased = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff);
  return (biased >= 1023 - 511 && biased < 1023 + 511) || (std::bit_cast<std::uint64_t>(x) << 1) == 0;
}

// All ones where `b`, else 0: the selects below are masks, not branches.
inline std::uint64_t mask_of(bool b) { return -static_cast<std::uint64_t>(b); }

// The factor of x, which is of the fast form.
inline fast_factor fast_factor_of(double x) {
  auto bits = std::bit_cast<std::uint64_t>(x);
  auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  return {m & mask_of(biased != 0), biased - 1023};  // only 0 has a biased exponent of 0 here
}

// kept + 1 where the bits cut off lie above half a unit of its last bit,
// or at the half with kept odd (to nearest, ties to even): `round` is the
// first bit cut off (0 or 1), `sticky` whether any below it is set.
inline std::uint64_t round_to_nearest_even(std::uint64_t kept, std::uint64_t round, bool sticky) {
  return kept + (round & (static_cast<std::uint64_t>(sticky) | (kept & 1)));
}

// The 128-bit product of two significands with bit 63 set (or 0) lies in
// [2^126, 2^128): its high word has its leading bit at 63 or at 62. Shifted
// left by `low_top` (1 where it is at 62), the leading bit is at 127, and
// the bits to keep and those to cut lie at fixed places.
struct normalised_product {
  std::uint64_t hi, lo;
  unsigned low_top;  // 1 when the product lies below 2^127
};

inline normalised_product normalise(uint128 p) {
  auto hi = static_cast<std::uint64_t>(p >> 64);
  auto lo = static_cast<std::uint64_t>(p);
  auto low_top = static_cast<unsigned>(~hi >> 63);
  return {(hi << low_top) | ((lo >> 63) & low_top), lo << low_top, low_top};
}

// x², 64 bits kept: square64 for a factor of the fast form, from the square
// of its significand placed at bit 63. A rounding that carries out of 64
// bits gives 2^64, one bit higher.
inline extended fast_square(fast_factor f) {
  std::uint64_t m = f.m << 11;
  normalised_product p = normalise(wide_product(m, m));
  std::uint64_t kept = round_to_nearest_even(p.hi, p.lo >> 63, (p.lo << 1) != 0);
  auto carry = static_cast<unsigned>(kept == 0 && m != 0);
  kept |= std::uint64_t{carry} << 63;
  return {kept, 2 * f.e + 1 - static_cast<int>(p.low_top) + static_cast<int>(carry)};
}

// a·b, 53 bits kept: mul53 for two squares of the fast form (0 gives 0).
inline extended fast_product(extended a, extended b) {
  normalised_product p = normalise(wide_product(a.significand, b.significand));
  std::uint64_t kept = round_to_nearest_even(p.hi >> 11, (p.hi >> 10) & 1, ((p.hi & 0x3ff) | p.lo) != 0);
  auto carry = static_cast<unsigned>(kept >> 53);
  kept >>= carry;
  return {kept << 11, a.exponent + b.exponent + 1 - static_cast<int>(p.low_top) + static_cast<int>(carry)};
}

// The 53-bit value v (a product of the fast form) times 2^-scale, where v
// lies below 2^(scale+1): exact, or 0 where v is below 2^(scale−60), which
// beside a value of [1, 2) only makes the sum a little more than that value
// and so rounds away.
inline double fast_scaled(extended v, int scale) {
  int d = v.exponent - scale;  // at most 0
  std::uint64_t keep = mask_of(d >= -60);
  auto m = static_cast<std::int64_t>((v.significand >> 11) & keep);
  auto power = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - 52 + (d & static_cast<int>(keep))) << 52);
  return static_cast<double>(m) * power;
}

// The error from its two products: sqrt(p + q), the sum and the root each
// rounded to 53 bits, stored as a double; add53, sqrt53 and to_double for
// products of the fast form, which lie in [2^-2044, 2^2044) or are 0, so
// that the root is a normal double. False where the sum exceeds the largest
// double (then `root` is not set).
inline bool fast_root_of_sum(extended p, extended q, double& root) {
  constexpr int kNoExponent = -(1 << 20);  // below that of any product: a zero's
  auto exponent_of = [](extended v) {
    auto nonzero = static_cast<int>(mask_of(v.significand != 0));
    return (v.exponent & nonzero) | (kNoExponent & ~nonzero);
  };
  p.exponent = exponent_of(p);
  q.exponent = exponent_of(q);
  int scale = std::max(p.exponent, q.exponent);
  double s = fast_scaled(p, scale) + fast_scaled(q, scale);  // in [1, 4), or 0
  int sum_exponent = scale + static_cast<int>(s >= 2.0);
  if (s != 0.0 && sum_exponent > 1023) return false;
  // s · 2^scale with an even power: the root is the root of s (times 2
  // where scale is odd, exactly) times 2^(scale/2).
  int odd = scale & 1;
  auto twice_if_odd = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + odd) << 52);  // 1 or 2
  double r = std::sqrt(s * twice_if_odd);
  auto half = static_cast<std::int64_t>((scale - odd) / 2);
  std::uint64_t bits = std::bit_cast<std::uint64_t>(r) + static_cast<std::uint64_t>(half << 52);
  root = std::bit_cast<double>(bits & mask_of(s != 0.0));
  return true;
}

// The error of one product whose four factors are all of the fast form,
// from its two factors u, eu and the squares of the other two: false
// where its sum exceeds the largest double.
[[gnu::always_inline]] inline bool fast_error(double u, double eu, extended v2, extended ev2, double& error) {
  extended p = fast_product(fast_square(fast_factor_of(u)), ev2);
  extended q = fast_product(fast_square(fast_factor_of(eu)), v2);
  return fast_root_of_sum(p, q, error);
}

}  // namespace kostrel::core
