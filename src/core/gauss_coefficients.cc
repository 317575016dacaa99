#include "core/gauss_coefficients.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/block_errors.h"
#include "core/extended_arithmetic.h"
#include "core/fp_environment.h"

namespace kostrel::core {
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

// The nine errors, each of the fast form where its four factors are, by the
// general formula otherwise. The scale c1 and its error c11 are factors of
// every coefficient: their squares are taken once. The first failure in
// the order of the errors is the one returned.
math_status propagated_errors(const double* c, double* egh) {
  const double v = c[kScaleColumn], ev = c[kScaleErrorColumn];
  bool fast_scale = is_fast(v) && is_fast(ev);
  extended v2 = fast_square(fast_factor_of(fast_scale ? v : 0.0));
  extended ev2 = fast_square(fast_factor_of(fast_scale ? ev : 0.0));
  for (std::size_t i = 0; i < kGaussCount; ++i) {
    double u = c[coefficient_column(i)], eu = c[error_column(coefficient_column(i))];
    math_status st = fast_scale && is_fast(u) && is_fast(eu)
                         ? (fast_error(u, eu, v2, ev2, egh[i]) ? math_status::ok : math_status::overflow)
                         : propagated_error(u, eu, v, ev, egh[i]);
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
// difference of the rows is rounded first (given in `differences` where it
// was taken once for the table: the same operation on the same doubles),
// then weighted by the exact offset and added to the lower row.
math_status interpolate(const coef_table& table, const double* differences, gauss_coefficients& out) {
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
    double d = differences != nullptr ? differences[j] : upper[j] - lower[j];
    double w = weight * d;
    out.coef_row[j] = w + lower[j];
    finite &= std::isfinite(out.coef_row[j]);
  }
  return finite ? math_status::ok : math_status::overflow;
}

// Whether every blend of lower and upper (upper absent for the last row) is
// of the fast form, 0 or in [2^-511, 2^511). It is where lower and upper
// are each 0 or in [2^-400, 2^509) in magnitude, of either sign:
//   above: a blend lies between lower and upper, or beyond one of them by a
//     rounding at most, so below 2^510;
//   below: the weight w = row_pos − row_index is 0 (the blend is lower) or
//     at least 2^-52 (a multiple of the spacing of row_pos ≥ 1). With lower
//     0 the blend is w·upper rounded, 0 or above 2^-453. Otherwise, with
//     t = w·d rounded: where |t| ≤ |lower|/2 the blend is at least half of
//     |lower|; where |t| is larger, t and lower are both multiples of
//     2^-454, and so is their sum, so the blend is 0 or at least that.
bool blends_are_fast(double lower, const double* upper) {
  auto zero_or_inside = [](double x) {
    auto bits = std::bit_cast<std::uint64_t>(x);
    auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    return (bits << 1) == 0 || (biased >= 1023 - 400 && biased < 1023 + 509);
  };
  if (upper == nullptr) return is_fast(lower);
  return zero_or_inside(lower) && zero_or_inside(*upper);
}

// The coefficients from the blended row: gh[0] is the scale c1 itself;
// every other coefficient is its normalised one times c1, negated; then
// the first-order propagation of the errors of both factors of each.
math_status derive_gh(const double* c, double* gh) {
  gh[0] = c[kScaleColumn];
  bool finite = true;
  for (std::size_t i = 1; i < kGaussCount; ++i) {
    double product = c[coefficient_column(i)] * c[kScaleColumn];
    finite &= !overflowed(product);
    gh[i] = -product;
  }
  return finite ? math_status::ok : math_status::overflow;
}

math_status derive(gauss_coefficients& out) {
  if (math_status st = derive_gh(out.coef_row, out.gh); st != math_status::ok) return st;
  return propagated_errors(out.coef_row, out.egh);
}

// ---- Many epochs from a prepared table ---------------------------------------

// Epochs go in blocks (core/block_errors.h): each is blended and its gh
// derived; its errors are computed at once where its pair of rows is not
// all of the fast form, and together with the block's other fast ones
// afterwards.

// The blend of a pair of rows of the fast form, and its gh: no blend is
// beyond the doubles and no product of two blends either (both below
// 2^511), so neither needs the check for an overflow.
inline void fast_blend(const coef_table& table, const prepared_table& prepared, double row_pos,
                       std::size_t row_index, double* c, double* gh) {
  const double* lower = table.row(row_index);
  if (row_index == kEpochRows) {
    std::memcpy(c, lower, kRowValues * sizeof(double));
  } else {
    const double* d = prepared.differences.row(row_index);
    double weight = row_pos - static_cast<double>(row_index);
    for (std::size_t j = 0; j < kRowValues; ++j) c[j] = weight * d[j] + lower[j];
  }
  gh[0] = c[kScaleColumn];
  for (std::size_t i = 1; i < kGaussCount; ++i) gh[i] = -(c[coefficient_column(i)] * c[kScaleColumn]);
}

// One block of at most kEpochsPerBlock epochs.
void compute_block(const double* times, std::size_t n, const coef_table& table,
                   const prepared_table& prepared, series_path path, double* gh, double* egh,
                   math_status* status) {
  fast_rows rows;
  for (std::size_t k = 0; k < n; ++k) {
    double row_pos = times[k] / 5.0 + 1.0;
    std::size_t row_index = select_row(row_pos);
    if (prepared.blends_fast[row_index - 1]) {
      fast_blend(table, prepared, row_pos, row_index, rows.c[rows.count], gh + k * kGaussCount);
      rows.epoch[rows.count++] = k;
      continue;
    }
    gauss_coefficients g;
    g.row_pos = row_pos;
    g.row_index = row_index;
    status[k] = interpolate(table, prepared.differences.row(row_index), g);
    if (status[k] == math_status::ok) status[k] = derive(g);
    std::memcpy(gh + k * kGaussCount, g.gh, sizeof g.gh);
    std::memcpy(egh + k * kGaussCount, g.egh, sizeof g.egh);
  }
  block_errors(rows, egh, status, path);
}

// The entries below, each under fp_environment_guard, out of line.

[[gnu::noinline]] void prepare_row_guarded(const coef_table& table, std::size_t i, prepared_table& prepared) {
  const double* lower = table.row(i);
  const double* upper = i < kEpochRows ? table.row(i + 1) : nullptr;
  bool fast = true;
  for (std::size_t j = 0; j < kRowValues; ++j) {
    prepared.differences.row(i)[j] = upper != nullptr ? upper[j] - lower[j] : 0.0;
    fast &= blends_are_fast(lower[j], upper != nullptr ? upper + j : nullptr);
  }
  prepared.blends_fast[i - 1] = fast;
}

[[gnu::noinline]] void prepare_table_guarded(const coef_table& table, prepared_table& prepared) {
  for (std::size_t i = 1; i <= kEpochRows; ++i) prepare_row_guarded(table, i, prepared);
}

[[gnu::noinline]] math_status compute_gauss_coefficients_guarded(double time, const coef_table& table,
                                                                 gauss_coefficients& out) {
  out.row_pos = time / 5.0 + 1.0;
  out.row_index = select_row(out.row_pos);
  if (math_status st = interpolate(table, nullptr, out); st != math_status::ok) return st;
  return derive(out);
}

[[gnu::noinline]] series_outcome compute_series_guarded(const double* times, std::size_t n,
                                                        const coef_table& table, const prepared_table& prepared,
                                                        double* gh, double* egh, series_path path) {
  for (std::size_t first = 0; first < n; first += kEpochsPerBlock) {
    const std::size_t count = n - first < kEpochsPerBlock ? n - first : kEpochsPerBlock;
    math_status status[kEpochsPerBlock];
    compute_block(times + first, count, table, prepared, path, gh + first * kGaussCount,
                  egh + first * kGaussCount, status);
    for (std::size_t k = 0; k < count; ++k)
      if (status[k] != math_status::ok) return {first + k, status[k]};
  }
  return {n, math_status::ok};
}

}  // namespace

void prepare_row(const coef_table& table, std::size_t i, prepared_table& prepared) {
  fp_environment_guard guard;
  prepare_row_guarded(table, i, prepared);
}

void prepare_table(const coef_table& table, prepared_table& prepared) {
  fp_environment_guard guard;
  prepare_table_guarded(table, prepared);
}

math_status compute_gauss_coefficients(double time, const coef_table& table, gauss_coefficients& out) {
  fp_environment_guard guard;
  return compute_gauss_coefficients_guarded(time, table, out);
}

series_outcome compute_series(const double* times, std::size_t n, const coef_table& table,
                              const prepared_table& prepared, double* gh, double* egh, series_path path) {
  fp_environment_guard guard;
  return compute_series_guarded(times, n, table, prepared, gh, egh, path);
}

}  // namespace kostrel::core
