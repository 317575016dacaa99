// The bundled demonstration table (SCH_coeff_J-41.inp, made-up numbers
// written by tools/gen_example_table.py) is recognised by a hash of its
// 7620 values: 64-bit FNV-1a over each value's 8 bytes in the library's
// byte layout (little_endian.h), so the hash is the same on every machine.
//
// A hash alone decides, with no second check against the numbers: any
// change of any bit of any value changes it, a table that differs by chance
// shares it with odds of 2^-64, and a table made on purpose to share it
// (FNV is no cryptographic hash) only gets the label "demonstration table"
// on its own outputs. Keeping the 61 KB of numbers in the library instead
// would cost more than that protects.
#pragma once

#include <cstdint>
#include <span>

#include "kostrel/kostrel.h"

namespace kostrel::detail {

// 64-bit FNV-1a over the values' bytes, in row order.
std::uint64_t values_hash(std::span<const double, table_values> values) noexcept;

// Whether `values` are, bit for bit, those of the bundled table.
bool demonstration_values(std::span<const double, table_values> values) noexcept;

}  // namespace kostrel::detail
