// The portable way of a block's errors (see portable_block_errors.h).
#include "core/portable_block_errors.h"

#include <cstddef>

#include "core/extended_arithmetic.h"

namespace kostrel::core {
namespace {

// The nine errors of one row: no branch on the data, the first overflow
// found after all nine.
math_status all_fast_errors(const double* c, double* egh) {
  extended v2 = fast_square(fast_factor_of(c[kScaleColumn]));
  extended ev2 = fast_square(fast_factor_of(c[kScaleErrorColumn]));
  bool ok = true;
  for (std::size_t i = 0; i < kGaussCount; ++i)
    ok &= fast_error(c[coefficient_column(i)], c[error_column(coefficient_column(i))], v2, ev2, egh[i]);
  return ok ? math_status::ok : math_status::overflow;
}

}  // namespace

void portable_block_errors(const fast_rows& rows, double* egh, math_status* status) {
  for (std::size_t k = 0; k < rows.count; ++k)
    status[rows.epoch[k]] = all_fast_errors(rows.c[k], egh + rows.epoch[k] * kGaussCount);
}

}  // namespace kostrel::core
