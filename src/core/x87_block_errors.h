// The x86-64 x87 fast path of the block errors: built where the x87 unit
// and an 80-bit long double are (KOSTREL_X87_PATH), used by the switch of
// core/block_errors.h.
#pragma once

#include "core/fast_rows.h"

#if defined(__x86_64__) && defined(__GNUC__) && __LDBL_MANT_DIG__ == 64
#define KOSTREL_X87_PATH 1
#else
#define KOSTREL_X87_PATH 0
#endif

#if KOSTREL_X87_PATH
namespace kostrel::core {

// block_errors on the x87 unit, inside fp_environment_guard: it takes the
// guard's 64-bit precision for the squares and narrows it to 53 bits for
// the rest, then gives the guard's control word back.
void x87_block_errors(const fast_rows& rows, double* egh, math_status* status);

// Whether x87_block_errors gives portable_block_errors' bits on rows whose
// results depend on the unit's 64-bit squares and 15-bit exponent: false
// under an emulator that computes the unit's operations with doubles.
bool x87_unit_is_exact();

}  // namespace kostrel::core
#endif
