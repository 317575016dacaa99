// The errors of a block's fast-form rows by the integer arithmetic of
// core/extended_arithmetic.h, the same on every machine: block_errors of
// core/block_errors.h the portable way.
#pragma once

#include "core/fast_rows.h"

namespace kostrel::core {

void portable_block_errors(const fast_rows& rows, double* egh, math_status* status);

}  // namespace kostrel::core
