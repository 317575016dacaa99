#include "core/extended_arithmetic.h"

#include <bit>
#include <cmath>

#include "core/uint128.h"

namespace kostrel::core {
namespace detail {
namespace {

using u128 = core::uint128;
using core::bit_length;

constexpr int kMinNormalExponent = -1022;
constexpr int kMaxExponent = 1023;
constexpr int kSubnormalUnitExponent = -1074;  // the spacing of the subnormal doubles
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

// |x| = m · 2^e exactly, with m below 2^53 (fewer bits when subnormal).
void decompose(double x, std::uint64_t& m, int& e) {
  auto bits = std::bit_cast<std::uint64_t>(x);
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  m = bits & kFractionMask;
  if (biased == 0) {
    e = kSubnormalUnitExponent;
  } else {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
}

// The value m · 2^lsb (m > 0), plus a little more when `sticky` is set,
// rounded to `bits` bits (at most 64), to nearest, ties to even.
// Precondition: with `sticky` set, m has more than `bits` bits.
extended round_significand(u128 m, int lsb, bool sticky, int bits) {
  int shift = bit_length(m) - bits;
  u128 kept = m;
  if (shift < 0) {
    kept = m << -shift;
  } else if (shift > 0) {
    kept = m >> shift;
    u128 rest = m & ((u128{1} << shift) - 1);
    u128 half = u128{1} << (shift - 1);
    // The extra of `sticky` lies below the last bit of `rest`: a rest equal
    // to the half is then above it.
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
    if ((kept >> bits) != 0) {
      kept >>= 1;
      ++shift;
    }
  }
  return {static_cast<std::uint64_t>(kept) << (64 - bits), lsb + shift + bits - 1};
}

// The value m · 2^lsb, below 2^-1022, in units of 2^-1074 rounded to
// nearest, ties to even: the bits of the double it becomes.
std::uint64_t subnormal_units(u128 m, int lsb) {
  int shift = kSubnormalUnitExponent - lsb;
  if (shift <= 0) return static_cast<std::uint64_t>(m << -shift);
  if (shift > 128) return 0;
  u128 kept = shift == 128 ? 0 : m >> shift;
  u128 rest = shift == 128 ? m : m & ((u128{1} << shift) - 1);
  u128 half = u128{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return static_cast<std::uint64_t>(kept);
}

extended from_units(std::uint64_t units) {
  if (units == 0) return {};
  int zeros = std::countl_zero(units);
  return {units << zeros, kSubnormalUnitExponent + 63 - zeros};
}

// The integer root of n, and n − root² in `rest`, one bit pair at a time.
u128 integer_sqrt(u128 n, u128& rest) {
  u128 root = 0;
  u128 bit = u128{1} << 126;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  rest = n;
  return root;
}

}  // namespace
}  // namespace detail

extended square64(double x) {
  std::uint64_t m;
  int e;
  detail::decompose(x, m, e);
  if (m == 0) return {};
  return detail::round_significand(detail::u128{m} * m, 2 * e, false, 64);
}

extended square_as_double(double x) {
  std::uint64_t m;
  int e;
  detail::decompose(x, m, e);
  if (m == 0) return {};
  detail::u128 exact = detail::u128{m} * m;
  extended nearest = detail::round_significand(exact, 2 * e, false, 53);
  if (!below_normal_range(nearest)) return nearest;
  return detail::from_units(detail::subnormal_units(exact, 2 * e));
}

bool above_double_range(extended v) {
  if (v.significand == 0) return false;
  return v.exponent > detail::kMaxExponent ||
         (v.exponent == detail::kMaxExponent && v.significand > kMaxSignificand);
}

bool below_normal_range(extended v) {
  return v.significand != 0 && v.exponent < detail::kMinNormalExponent;
}

extended mul53(extended a, extended b) {
  if (a.significand == 0 || b.significand == 0) return {};
  detail::u128 m = detail::u128{a.significand} * b.significand;
  return detail::round_significand(m, (a.exponent - 63) + (b.exponent - 63), false, 53);
}

extended add53(extended a, extended b) {
  if (a.significand == 0) return b.significand == 0 ? extended{} : add53(b, a);
  if (b.significand != 0 && b.exponent > a.exponent) return add53(b, a);
  // Both significands sit one bit below the top of 128 bits, so that the
  // sum cannot carry out; what of b falls below a's range only makes the
  // sum a little more than the bits kept.
  detail::u128 sum = detail::u128{a.significand} << 63;
  bool sticky = false;
  if (b.significand != 0) {
    int d = a.exponent - b.exponent;
    detail::u128 addend = detail::u128{b.significand} << 63;
    if (d >= 127) {
      sticky = true;
      addend = 0;
    } else {
      sticky = (addend & ((detail::u128{1} << d) - 1)) != 0;
      addend >>= d;
    }
    sum += addend;
  }
  return detail::round_significand(sum, a.exponent - 126, sticky, 53);
}

// The root of a value of at most 53 significant bits by the double root,
// which is rounded once, to nearest: the value m · 2^e (m of 53 bits) is
// taken as the double m or 2m, so that the power left over is even; the
// root of that double is rounded to 53 bits exactly as the integer root
// below rounds, and the halved power is put back on its exponent.
namespace {
extended sqrt53_of_53_bits(extended a) {
  double m = static_cast<double>(a.significand >> 11);  // exact: 53 bits
  int e = a.exponent - 52;
  if ((e & 1) != 0) {
    m *= 2.0;
    --e;
  }
  double root = std::sqrt(m);  // in [2^26, 2^27): 53 bits, exponent 26
  auto bits = std::bit_cast<std::uint64_t>(root);
  std::uint64_t significand = ((bits & detail::kFractionMask) | (std::uint64_t{1} << 52)) << 11;
  int exponent = static_cast<int>(bits >> 52) - 1023 + e / 2;
  return {significand, exponent};
}
}  // namespace

extended sqrt53(extended a) {
  if (a.significand == 0) return {};
  if ((a.significand & 0x7ff) == 0) return sqrt53_of_53_bits(a);
  // Widen to 126 or 127 bits with an even power of two left over; the
  // root then has 63 or 64 bits, and the remainder tells whether the
  // true root lies above them.
  int lsb = a.exponent - 63;
  int widen = ((lsb - 62) & 1) == 0 ? 62 : 63;
  detail::u128 rest;
  detail::u128 root = detail::integer_sqrt(detail::u128{a.significand} << widen, rest);
  return detail::round_significand(root, (lsb - widen) / 2, rest != 0, 53);
}

double to_double(extended v) {
  if (v.significand == 0) return 0.0;
  if (below_normal_range(v))
    return std::bit_cast<double>(detail::subnormal_units(v.significand, v.exponent - 63));
  extended r = detail::round_significand(v.significand, v.exponent - 63, false, 53);
  auto biased = static_cast<std::uint64_t>(r.exponent + 1023);
  return std::bit_cast<double>((biased << 52) | ((r.significand >> 11) & detail::kFractionMask));
}

}  // namespace kostrel::core
