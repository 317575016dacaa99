// The 128-bit unsigned integer of the exact digit and significand
// arithmetic, its bit length, and the powers of ten that fit in 64 bits.
//
//   bit_length(0)            -> 0
//   bit_length(1)            -> 1
//   bit_length(uint128{1} << 100) -> 101
//   kPow10[19]               -> 10000000000000000000 (the largest in 64 bits)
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

// 10^0 to 10^19.
inline constexpr std::uint64_t kPow10[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

}  // namespace kostrel::core
