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

// The full product a·b from the four products of the 32-bit halves (each
// exact in 64 bits), with 64-bit operations only.
constexpr uint128 product_by_halves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_lo = a & 0xffffffff, a_hi = a >> 32, b_lo = b & 0xffffffff, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo, lo_hi = a_lo * b_hi, hi_hi = a_hi * b_hi;
  // The middle column: at most 3·(2^32 − 1), no carry out of 64 bits.
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xffffffff) + (lo_hi & 0xffffffff);
  const std::uint64_t high = hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32);
  const std::uint64_t low = (middle << 32) | (lo_lo & 0xffffffff);
  return (uint128{high} << 64) | low;
}

// The full product a·b. WebAssembly has no instruction for the high half
// of a 64-bit product, and its runtime multiplies two 128-bit integers in
// a call: there it is product_by_halves, inline; elsewhere the compiler's
// own product (one instruction on x86-64 and aarch64).
constexpr uint128 wide_product(std::uint64_t a, std::uint64_t b) {
#if defined(__wasm__)
  return product_by_halves(a, b);
#else
  return uint128{a} * b;
#endif
}

// The number of significant bits of m: 0 for 0, else one more than the
// position of its highest set bit.
constexpr int bit_length(uint128 m) {
  auto high = static_cast<std::uint64_t>(m >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(m));
}

}  // namespace kostrel::core
