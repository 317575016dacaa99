#include "model/gauss_coefficients.h"

#include <cmath>

#include "model/extended_arithmetic.h"
#include "textio/run_end.h"

namespace model {
namespace detail {

// A result beyond the largest double ends the run. The inputs are finite,
// so an infinite result can only come from overflow.
inline double checked(double value, textio::failure f) {
  if (std::isinf(value)) textio::fail_run(textio::failure_kind::math, f, {});
  return value;
}
inline double checked(double value) { return checked(value, textio::failure::math_overflow); }

// The square of the power operation (exponent 2), with its 64-bit
// significand, brought into the range of a double: beyond the largest one
// it overflows; below the normal range it becomes the double nearest to the
// exact square, as the operation's own result would on being stored.
extended square(double x) {
  extended sq = square64(x);
  if (above_double_range(sq))
    textio::fail_run(textio::failure_kind::math, textio::failure::math_power_overflow, {});
  if (below_normal_range(sq)) return square_as_double(x);
  return sq;
}

// The error of the product u·v from the errors eu of u and ev of v, to
// first order: sqrt(u²·ev² + eu²·v²), evaluated in the order written. The
// products, the sum and the root keep 53 bits but no exponent limit, so
// after the squares only a sum beyond the largest double stops the run.
double propagated_error(double u, double eu, double v, double ev) {
  extended u2 = square(u);
  extended ev2 = square(ev);
  extended p = mul53(u2, ev2);
  extended eu2 = square(eu);
  extended v2 = square(v);
  extended q = mul53(eu2, v2);
  extended s = add53(p, q);
  if (above_double_range(s))
    textio::fail_run(textio::failure_kind::math, textio::failure::math_overflow, {});
  return to_double(sqrt53(s));
}

// The lower neighbouring row: the last i in 1..381 with i <= row_pos <= i+1,
// which is the largest whole number not above row_pos.
std::size_t select_row(double row_pos) {
  if (row_pos == 1.0) return 1;
  if (row_pos == static_cast<double>(kEpochRows)) return kEpochRows;
  std::size_t row_index = 1;
  for (std::size_t i = 1; i <= kEpochRows; ++i) {
    double lower = static_cast<double>(i);
    if (lower <= row_pos && row_pos <= lower + 1.0) row_index = i;
  }
  return row_index;
}

}  // namespace detail

void compute_gauss_coefficients(double time, const coef_table_type& table, gauss_coefficients& out) {
  using detail::checked;
  out.row_pos = time / 5.0 + 1.0;
  out.row_index = detail::select_row(out.row_pos);

  // Interpolation: the difference of the two rows is rounded first, then
  // weighted by the exact offset and added to the lower row.
  const double* lower = table.row(out.row_index);
  if (out.row_index == kEpochRows) {
    for (std::size_t j = 0; j < kRowValues; ++j) out.coef_row[j] = lower[j];
  } else {
    const double* upper = table.row(out.row_index + 1);
    double weight = out.row_pos - static_cast<double>(out.row_index);
    for (std::size_t j = 0; j < kRowValues; ++j) {
      double d = checked(upper[j] - lower[j]);
      out.coef_row[j] = checked(checked(weight * d) + lower[j]);
    }
  }

  // c[0] is c1 (the scale coefficient), c[1..9] the normalised ones,
  // c[10] the error of c1, c[11..19] the errors of c[1..9].
  const double* c = out.coef_row;
  out.gh[0] = c[0];
  for (std::size_t i = 1; i < kGaussCount; ++i) out.gh[i] = -checked(c[i + 1] * c[0]);

  // First-order propagation of the errors of both factors of c(i+1)·c1.
  for (std::size_t i = 0; i < kGaussCount; ++i)
    out.egh[i] = detail::propagated_error(c[i + 1], c[i + 11], c[0], c[10]);
}

}  // namespace model
