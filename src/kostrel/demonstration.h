// The bundled demonstration table (SCH_coeff_J-41.inp, made-up numbers
// written by tools/gen_example_table.py) is recognised by a hash of its
// 7620 values: XXH64 (seed 0) over each value's 8 bytes in the library's
// byte layout (little_endian.h), so the hash is the same on every machine.
// XXH64 reads its input as 8-byte words, least significant byte first, in
// four independent lanes: here each word is a value's bits, and hashing
// takes a small part of reading the table.
//
// A hash alone decides, with no second check against the numbers: any
// change of any bit of any value changes it, a table that differs by chance
// shares it with odds of 2^-64, and a table made on purpose to share it
// (XXH64 is no cryptographic hash) only gets the label "demonstration table"
// on its own outputs. Keeping the 61 KB of numbers in the library instead
// would cost more than that protects.
#pragma once

#include <cstdint>
#include <span>

#include "kostrel/kostrel.h"

namespace kostrel::detail {

// XXH64 (seed 0) over the values' bytes, in row order.
std::uint64_t values_hash(std::span<const double, table_values> values) noexcept;

// Whether `values` are, bit for bit, those of the bundled table.
bool demonstration_values(std::span<const double, table_values> values) noexcept;

}  // namespace kostrel::detail
