// The full 64-bit product made of 32-bit halves (the WebAssembly build's)
// against the compiler's 128-bit product: the edges of each half and
// random operands.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/uint128.h"

namespace {

using kostrel::core::product_by_halves;
using kostrel::core::uint128;

TEST(WideProduct, HalvesGiveTheCompilersProduct) {
  const std::uint64_t edges[] = {0,
                                 1,
                                 2,
                                 0xffffffff,
                                 0x100000000,
                                 0x100000001,
                                 0xffffffff00000000,
                                 0x8000000000000000,
                                 0xfffffffffffff800,  // a double's 53 bits, placed at the top
                                 0xfffffffffffffffe,
                                 0xffffffffffffffff};
  for (std::uint64_t a : edges)
    for (std::uint64_t b : edges) EXPECT_TRUE(product_by_halves(a, b) == uint128{a} * b) << a << " " << b;
  std::mt19937_64 random(41);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t a = random(), b = random() >> (random() % 64);
    ASSERT_TRUE(product_by_halves(a, b) == uint128{a} * b) << a << " " << b;
  }
  static_assert(product_by_halves(0xffffffffffffffff, 0xffffffffffffffff) ==
                (uint128{0xfffffffffffffffe} << 64 | 1));
}

}  // namespace
