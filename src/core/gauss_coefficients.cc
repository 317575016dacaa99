#include "core/gauss_coefficients.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/extended_arithmetic.h"
#include "core/uint128.h"

namespace model {
namespace {

// The inputs are finite, so an infinite result can only come from overflow.
inline bool overflowed(double value) { return std::isinf(value); }

// The square of the power operation (exponent 2), with its 64-bit
// significand, brought into the range of a double: beyond the largest one
// it overflows; below the normal range it becomes the double nearest to the
// exact square, as the operation's own result would on being stored.
inline bool square(double x, extended& sq) {
  sq = square64(x);
  if (above_double_range(sq)) return false;
  if (below_normal_range(sq)) sq = square_as_double(x);
  return true;
}

// The error of the product u·v from the errors eu of u and ev of v, to
// first order: sqrt(u²·ev² + eu²·v²), evaluated in the order written. The
// products, the sum and the root keep 53 bits but no exponent limit, so
// after the squares only a sum beyond the largest double stops it.
math_status propagated_error(double u, double eu, double v, double ev, double& error) {
  extended u2, ev2, eu2, v2;
  if (!square(u, u2) || !square(ev, ev2)) return math_status::power_overflow;
  extended p = mul53(u2, ev2);
  if (!square(eu, eu2) || !square(v, v2)) return math_status::power_overflow;
  extended q = mul53(eu2, v2);
  extended s = add53(p, q);
  if (above_double_range(s)) return math_status::overflow;
  error = to_double(sqrt53(s));
  return math_status::ok;
}

// ---- The same error, specialised ---------------------------------------------
//
// Where every factor is 0 or lies in [2^-511, 2^511), no square leaves the
// normal range of a double, so the formula meets no range limit before the
// sum. There each step is the same single rounding as above, written for
// the sizes it is known to have: a square of two 53-bit significands is of
// 105 or 106 bits, a product of two 64-bit ones of 127 or 128 bits.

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

// The largest double's 53 bits, placed as an extended significand.
constexpr std::uint64_t kMaxSignificand = ((std::uint64_t{1} << 53) - 1) << 11;

inline bool fast_above_double_range(extended s) {
  return s.exponent > 1023 || (s.exponent == 1023 && s.significand > kMaxSignificand);
}

// The nine errors where every factor is of the fast form, each by the
// general formula otherwise. The scale c1 and its error c11 are factors of
// every coefficient: their squares are taken once.
math_status propagated_errors(const double* c, double* egh) {
  fast_factor fv, fev, fu, feu;
  bool fast_scale = fast_form(c[0], fv) && fast_form(c[10], fev);
  extended v2 = fast_scale ? fast_square(fv) : extended{};
  extended ev2 = fast_scale ? fast_square(fev) : extended{};
  for (std::size_t i = 0; i < kGaussCount; ++i) {
    double u = c[i + 1], eu = c[i + 11];
    if (fast_scale && fast_form(u, fu) && fast_form(eu, feu)) {
      extended s = fast_sum(fast_product(fast_square(fu), ev2), fast_product(fast_square(feu), v2));
      if (fast_above_double_range(s)) return math_status::overflow;
      egh[i] = fast_root(s);
      continue;
    }
    math_status st = propagated_error(u, eu, c[0], c[10], egh[i]);
    if (st != math_status::ok) return st;
  }
  return math_status::ok;
}

// The lower neighbouring row: the last i in 1..381 with i <= row_pos <= i+1.
// That is the whole part of row_pos, but 381 itself at the last row, which
// has no row above it. Callers check the epoch's range first; a row_pos
// outside 1..381 (or not a number) still selects a row of the table, so
// that no epoch, however it came, reads memory outside it.
std::size_t select_row(double row_pos) {
  if (!(row_pos >= 1.0)) return 1;
  if (row_pos >= static_cast<double>(kEpochRows)) return kEpochRows;
  return static_cast<std::size_t>(row_pos);
}

// The two rows blended at the offset of row_pos from the lower one: the
// difference of the rows is rounded first, then weighted by the exact
// offset and added to the lower row.
math_status interpolate(const coef_table_type& table, gauss_coefficients& out) {
  const double* lower = table.row(out.row_index);
  if (out.row_index == kEpochRows) {
    for (std::size_t j = 0; j < kRowValues; ++j) out.coef_row[j] = lower[j];
    return math_status::ok;
  }
  const double* upper = table.row(out.row_index + 1);
  double weight = out.row_pos - static_cast<double>(out.row_index);
  // With 0 <= weight < 1 the weighted difference never exceeds the
  // difference, and an overflowed difference leaves the blend infinite or
  // not a number (at weight 0): a blend that is not finite is exactly an
  // overflow in one of its three steps, so one check after all of them
  // finds it.
  bool finite = true;
  for (std::size_t j = 0; j < kRowValues; ++j) {
    double d = upper[j] - lower[j];
    double w = weight * d;
    out.coef_row[j] = w + lower[j];
    finite &= std::isfinite(out.coef_row[j]);
  }
  return finite ? math_status::ok : math_status::overflow;
}

}  // namespace

math_status compute_gauss_coefficients(double time, const coef_table_type& table,
                                       gauss_coefficients& out) {
  out.row_pos = time / 5.0 + 1.0;
  out.row_index = select_row(out.row_pos);
  if (math_status st = interpolate(table, out); st != math_status::ok) return st;

  // c[0] is c1 (the scale coefficient), c[1..9] the normalised ones,
  // c[10] the error of c1, c[11..19] the errors of c[1..9].
  const double* c = out.coef_row;
  out.gh[0] = c[0];
  bool finite = true;
  for (std::size_t i = 1; i < kGaussCount; ++i) {
    double product = c[i + 1] * c[0];
    finite &= !overflowed(product);
    out.gh[i] = -product;
  }
  if (!finite) return math_status::overflow;

  // First-order propagation of the errors of both factors of c(i+1)·c1.
  return propagated_errors(c, out.egh);
}

}  // namespace model
