// The powers 5^k, k = 0 .. 32, as 128-bit integers, for the exact decimal
// conversions (the report's fixed-point field; the page's shortest text).
// 5^32 < 2^75, so a 53-bit significand times any of them stays below 2^128.
#pragma once

#include "core/uint128.h"

namespace kostrel::core {

struct pow5_128_table {
  uint128 v[33];
  constexpr pow5_128_table() : v() {
    v[0] = 1;
    for (int k = 1; k < 33; ++k) v[k] = v[k - 1] * 5;
  }
};
inline constexpr pow5_128_table kPow5;

}  // namespace kostrel::core
