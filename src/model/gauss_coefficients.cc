#include "model/gauss_coefficients.h"

#include <cassert>
#include <cmath>

#include "model/extended_arithmetic.h"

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

// The lower neighbouring row: the last i in 1..381 with i <= row_pos <= i+1.
// That is the whole part of row_pos, but 381 itself at the last row, which
// has no row above it.
std::size_t select_row(double row_pos) {
  assert(row_pos >= 1.0 && row_pos <= static_cast<double>(kEpochRows));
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
  for (std::size_t j = 0; j < kRowValues; ++j) {
    double d = upper[j] - lower[j];
    if (overflowed(d)) return math_status::overflow;
    double w = weight * d;
    if (overflowed(w)) return math_status::overflow;
    out.coef_row[j] = w + lower[j];
    if (overflowed(out.coef_row[j])) return math_status::overflow;
  }
  return math_status::ok;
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
  for (std::size_t i = 1; i < kGaussCount; ++i) {
    double product = c[i + 1] * c[0];
    if (overflowed(product)) return math_status::overflow;
    out.gh[i] = -product;
  }

  // First-order propagation of the errors of both factors of c(i+1)·c1.
  for (std::size_t i = 0; i < kGaussCount; ++i) {
    math_status st = propagated_error(c[i + 1], c[i + 11], c[0], c[10], out.egh[i]);
    if (st != math_status::ok) return st;
  }
  return math_status::ok;
}

}  // namespace model
