// The powers of ten that fit in 64 bits, for the exact digit arithmetic.
//
//   kPow10[19] -> 10000000000000000000 (the largest in 64 bits)
#pragma once

#include <cstdint>

namespace kostrel::core {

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
