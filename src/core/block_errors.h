// The errors of a block of epochs whose rows are all of the fast form
// (every factor 0 or in [2^-511, 2^511)), and the one switch that picks
// the way they are computed:
//   - the x87 unit (core/x87_block_errors.h), built on x86-64 with an
//     80-bit long double, and used where a check at first use finds that
//     the unit rounds as the hardware does (an emulator such as valgrind
//     computes it with 64-bit doubles and fails the check);
//   - the portable integer arithmetic (core/extended_arithmetic.h)
//     everywhere else, and wherever the caller asks for it.
// Both give the same bits. Called inside fp_environment_guard.
#pragma once

#include <cstddef>

#include "core/coef_table.h"
#include "core/gauss_coefficients.h"

namespace kostrel::core {

constexpr std::size_t kBlock = 32;

struct block_rows {
  double c[kBlock][kRowValues];  // the blended rows of the fast epochs
  std::size_t epoch[kBlock];     // their places in the block
  std::size_t count = 0;
};

// Sets the nine errors of each row k at egh + 9·epoch[k] and its status at
// status[epoch[k]]: ok, or overflow where one of its sums exceeds the
// largest double.
void block_errors(const block_rows& rows, double* egh, math_status* status, series_path path);

// The portable way, on its own.
void portable_block_errors(const block_rows& rows, double* egh, math_status* status);

// The name of the way block_errors takes for series_path::fastest on this
// machine in this run: "x87" or "portable".
const char* fastest_block_path();

}  // namespace kostrel::core
