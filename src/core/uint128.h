// The 128-bit unsigned integer of the exact digit and significand
// arithmetic, and its bit length.
//
//   bit_length(0)                 -> 0
//   bit_length(1)                 -> 1
//   bit_length(uint128{1} << 100) -> 101
#pragma once

#include <bit>
#include <cstdint>

namespace kostrel::core {

// GCC and Clang provide it on every 64-bit target this program is built for.
__extension__ typedef unsigned __int128 uint128;

// The number of significant bits of m: 0 for 0, else one more than the
// position of its highest set bit.
constexpr int bit_length(uint128 m) {
  auto high = static_cast<std::uint64_t>(m >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(m));
}

}  // namespace kostrel::core
