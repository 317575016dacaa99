// A double as 8 bytes outside the process: its IEEE 754 bit pattern, least
// significant byte first, on every machine. The one byte layout of the
// library: table::bytes() and table_from_bytes() write and read it, and the
// demonstration table is recognised by a hash over it, so both give the
// same bytes and the same answer on little- and big-endian systems.
//   1.0  -> 00 00 00 00 00 00 f0 3f
//   -0.0 -> 00 00 00 00 00 00 00 80
//   0x1.23456789abcdep+0 -> de bc 9a 78 56 34 f2 3f
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kostrel::detail {

inline std::array<unsigned char, 8> little_endian_bytes(double x) noexcept {
  std::array<unsigned char, 8> out;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  for (unsigned char& b : out) {
    b = static_cast<unsigned char>(bits & 0xff);
    bits >>= 8;
  }
  return out;
}

// `bytes` points at 8 bytes in the layout above.
inline double from_little_endian_bytes(const unsigned char* bytes) noexcept {
  std::uint64_t bits = 0;
  for (int i = 8; i-- > 0;) bits = (bits << 8) | bytes[i];
  return std::bit_cast<double>(bits);
}

}  // namespace kostrel::detail
