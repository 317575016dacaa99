#include "core/gauss_coefficients.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/extended_arithmetic.h"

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

// The nine errors where every factor is of the fast form, each by the
// general formula otherwise. The scale c1 and its error c11 are factors of
// every coefficient: their squares are taken once.
math_status propagated_errors(const double* c, double* egh) {
  fast_factor fv, fev, fu, feu;
  const double v = c[kScaleColumn], ev = c[kScaleErrorColumn];
  bool fast_scale = fast_form(v, fv) && fast_form(ev, fev);
  extended v2 = fast_scale ? fast_square(fv) : extended{};
  extended ev2 = fast_scale ? fast_square(fev) : extended{};
  for (std::size_t i = 0; i < kGaussCount; ++i) {
    double u = c[coefficient_column(i)], eu = c[error_column(coefficient_column(i))];
    if (fast_scale && fast_form(u, fu) && fast_form(eu, feu)) {
      extended s = fast_sum(fast_product(fast_square(fu), ev2), fast_product(fast_square(feu), v2));
      if (fast_above_double_range(s)) return math_status::overflow;
      egh[i] = fast_root(s);
      continue;
    }
    math_status st = propagated_error(u, eu, v, ev, egh[i]);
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

  // gh[0] is the scale c1 itself; every other coefficient is its
  // normalised one times c1, negated.
  const double* c = out.coef_row;
  out.gh[0] = c[kScaleColumn];
  bool finite = true;
  for (std::size_t i = 1; i < kGaussCount; ++i) {
    double product = c[coefficient_column(i)] * c[kScaleColumn];
    finite &= !overflowed(product);
    out.gh[i] = -product;
  }
  if (!finite) return math_status::overflow;

  // First-order propagation of the errors of both factors of each product.
  return propagated_errors(c, out.egh);
}

}  // namespace model
