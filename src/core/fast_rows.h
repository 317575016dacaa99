// What the model's computation and the ways of computing a block's errors
// share: the count of Gauss coefficients, the outcome of a computation, the
// choice of way, and the rows of a block's fast-form epochs. It includes
// nothing of theirs: the coefficients (core/gauss_coefficients.h) stand on
// the switch between the ways (core/block_errors.h), the switch on each
// way (core/x87_block_errors.h, core/portable_block_errors.h), and all on
// this.
#pragma once

#include <cstddef>

#include "core/coef_table.h"

namespace kostrel::core {

constexpr std::size_t kGaussCount = 9;

enum class math_status { ok, power_overflow, overflow };

// The way of computing the errors of the fast form: the fastest this
// machine has, or the portable one of every machine (for the tests that
// hold the two against each other).
enum class series_path { fastest, portable };

// The epochs that compute_series takes together: the errors of the fast
// form among them are computed in one go.
constexpr std::size_t kEpochsPerBlock = 32;

// The blended rows of a block's epochs of the fast form (every factor 0 or
// in [2^-511, 2^511)) and the epochs' places in the block.
struct fast_rows {
  double c[kEpochsPerBlock][kRowValues];
  std::size_t epoch[kEpochsPerBlock];
  std::size_t count = 0;
};

}  // namespace kostrel::core
