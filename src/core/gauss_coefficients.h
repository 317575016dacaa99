// The model at one epoch: linear interpolation in time between the two
// neighbouring five-year rows, then the nine Gauss coefficients up to
// degree 2 (nT) and their 95% errors (nT), in report order
// (0,0)g, (1,0)g, (1,1)g, (1,1)h, (2,0)g, (2,1)g, (2,1)h, (2,2)g, (2,2)h.
//
// The interpolation and gh are IEEE double operations, each rounded once, in
// the order written. The errors egh are computed with extended significands
// (core/extended_arithmetic.h): each square keeps 64 bits and is then
// brought into the double range (beyond it an overflow, below the normal
// range the nearest subnormal double or zero); the two products, their sum
// and the root keep 53 bits with no exponent limit until the root is stored
// as a double. The first result beyond the largest double stops the
// computation: a square (math_status::power_overflow, reported M6203) or
// anything else (math_status::overflow, M6104: a difference, a blend, a gh
// product, the sum under the root). Underflow is gradual and silent.
//
// Every function below computes in the model's floating-point environment
// (core/fp_environment.h) whatever the caller's, and gives the caller's
// back: the same bits for the same table and epoch in any program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/coef_table.h"
#include "core/fast_rows.h"

namespace kostrel::core {

// Filled by compute_gauss_coefficients (left uninitialised before: it is
// made for every epoch of a series).
struct gauss_coefficients {
  double row_pos;              // time / 5 + 1, in 1 .. 381
  std::size_t row_index;       // the lower row, 1 .. 381
  double coef_row[kRowValues];  // c1 .. c20, 0-based here
  double gh[kGaussCount];
  double egh[kGaussCount];  // never negative
};

// `time` in years AD, 0 .. 1900 (the caller checks the range). On a
// status other than ok, `out` holds no meaningful errors.
math_status compute_gauss_coefficients(double time, const coef_table& table, gauss_coefficients& out);

// A table prepared for many epochs: the differences of each pair of
// neighbouring rows (row i of `differences` is row i+1 − row i, each
// rounded once, as the blend rounds it; row 381 is unused), and whether
// every value each pair can blend to is 0 or lies in [2^-511, 2^511), so
// that its errors take the fast form without a test for each factor.
struct prepared_table {
  coef_table differences;
  bool blends_fast[kEpochRows];
};

void prepare_table(const coef_table& table, prepared_table& prepared);

// The preparation of the pair of rows i, i+1 alone (i = 381: the last row).
void prepare_row(const coef_table& table, std::size_t i, prepared_table& prepared);

// The model at each of times[0 .. n−1] (years AD, checked by the caller,
// read once each) from a table and its preparation: gh and egh of epoch k
// at [9k, 9k+9) of `gh` and `egh`, the same bits as compute_gauss_coefficients
// gives one by one. The errors of the fast form are computed in blocks
// (core/block_errors.h: on x86-64 by the x87 unit). The outcome names
// the first epoch whose computation fails, or n.
struct series_outcome {
  std::size_t failed_at;
  math_status status;
};

// `path`: the way of the fast form's errors (core/fast_rows.h).
series_outcome compute_series(const double* times, std::size_t n, const coef_table& table,
                              const prepared_table& prepared, double* gh, double* egh,
                              series_path path = series_path::fastest);

}  // namespace kostrel::core
