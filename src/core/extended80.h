// A value with an 80-bit significand, the extended format in which the
// number reading forms M * 10^E, with the reading's two roundings: a
// product rounded to 80 bits (up only when the discarded part exceeds one
// half), and the final cut to a double's 53 bits (up one unit only when the
// first cut bit is 1 and some cut bit from the third on is 1).
#pragma once

#include <bit>
#include <cstdint>

#include "core/pow10_table.h"
#include "core/uint128.h"

namespace kostrel::core::detail {

// A value with an 80-bit significand, (hi * 2^16 + lo) * 2^e2, the top bit
// of hi set.
struct extended80 {
  std::uint64_t hi;
  std::uint64_t lo;  // 16 bits
  std::int32_t e2;
};

// v *= f, the 160-bit product rounded to 80 bits, up only when the
// discarded part exceeds one half. With kShort, v's last 16 bits are 0.
template <bool kShort>
inline void multiply(extended80& v, const pow10_80& f) {
  uint128 low = static_cast<uint128>(v.hi) * f.lo;
  if (!kShort) low += static_cast<uint128>(v.lo) * f.hi;
  low <<= 16;
  if (!kShort) low += v.lo * f.lo;  // low is below 2^98
  // The product is (hh, hl, below32), 160 bits, perhaps with a leading 0.
  uint128 h = static_cast<uint128>(v.hi) * f.hi + (low >> 32);
  auto hh = static_cast<std::uint64_t>(h >> 64);
  auto hl = static_cast<std::uint64_t>(h);
  std::uint64_t below32 = static_cast<std::uint64_t>(low) & 0xFFFFFFFF;
  std::uint64_t n = (hh >> 63) ^ 1;  // shift the leading 1 to the top
  hh = (hh << n) | ((hl >> 63) & n);
  hl = (hl << n) | ((below32 >> 31) & n);
  below32 = (below32 << n) & 0xFFFFFFFF;
  // The 80 bits kept are hh and the top 16 of hl; a half is bit 47 of hl.
  std::uint64_t up = (hl >> 47) & 1 & (((hl & 0x7FFFFFFFFFFF) | below32) != 0);
  std::uint64_t lo = (hl >> 48) + up;
  hh += lo >> 16;
  int carry = hh == 0;  // all 80 bits were 1
  if (carry) hh = std::uint64_t{1} << 63;
  v.hi = hh;
  v.lo = lo & 0xFFFF;
  v.e2 = v.e2 + f.e2 + 80 - static_cast<int>(n) + carry;
}

// Keeps `kept` leading bits (0 to 53) of v, adding one unit when the first
// discarded bit is 1 and any discarded bit from the third on is 1: the
// second is never consulted, so a half and a three-quarter both go down.
inline std::uint64_t round_bits(const extended80& v, int kept) {
  if (kept == 0) return ((v.hi << 2) | v.lo) != 0 ? 1 : 0;
  int shift = 64 - kept;
  std::uint64_t first = (v.hi >> (shift - 1)) & 1;
  bool third_on = ((v.hi << (kept + 2)) | v.lo) != 0;
  return (v.hi >> shift) + (first & third_on);
}

// v's double when v is in the normal range and stays there when rounded.
inline std::uint64_t normal_bits(const extended80& v) {
  // The implicit bit of the 53 adds 1 to the exponent field, a carry 1 more.
  return (static_cast<std::uint64_t>(v.e2 + 79 + 1022) << 52) + round_bits(v, 53);
}

inline double with_sign(std::uint64_t magnitude, bool negative) {
  return std::bit_cast<double>(magnitude | static_cast<std::uint64_t>(negative) << 63);
}

}  // namespace kostrel::core::detail
