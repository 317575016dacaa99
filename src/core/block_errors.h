// The errors of a block's epochs of the fast form, and the one switch that
// picks the way they are computed:
//   - the x87 unit (core/x87_block_errors.h), built on x86-64 with an
//     80-bit long double, and used where a check at first use finds that
//     the unit rounds as the hardware does (an emulator such as valgrind
//     computes it with 64-bit doubles and fails the check);
//   - the portable integer arithmetic (core/portable_block_errors.h)
//     everywhere else, and wherever the caller asks for it.
// Both give the same bits. Called inside fp_environment_guard.
#pragma once

#include "core/fast_rows.h"

namespace kostrel::core {

// Sets the nine errors of each row k at egh + 9·epoch[k] and its status at
// status[epoch[k]]: ok, or overflow where one of its sums exceeds the
// largest double.
void block_errors(const fast_rows& rows, double* egh, math_status* status, series_path path);

}  // namespace kostrel::core
