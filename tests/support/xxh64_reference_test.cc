// The library's hash of a table's values against Debian's libxxhash, an
// independent XXH64: the same 64 bits for the bundled table and for random
// tables of every kind of finite double, hashed over the table's bytes
// (table::bytes(), the library's byte layout).
#include <gtest/gtest.h>
#include <xxhash.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "kostrel/demonstration.h"
#include "kostrel/kostrel.h"

namespace {

std::uint64_t reference(const kostrel::table& t) {
  const std::string bytes = t.bytes();
  return XXH64(bytes.data(), bytes.size(), 0);
}

TEST(Xxh64Reference, TheBundledTable) {
  const kostrel::table t = kostrel::load_table(KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp");
  EXPECT_EQ(kostrel::detail::values_hash(t.values()), reference(t));
  EXPECT_TRUE(t.demonstration());
}

TEST(Xxh64Reference, RandomTablesOfEveryKindOfFiniteDouble) {
  std::mt19937_64 random(41);
  std::array<double, kostrel::table_values> numbers;
  for (int round = 0; round < 200; ++round) {
    for (double& x : numbers) {
      do {
        x = std::bit_cast<double>(random());
      } while (!std::isfinite(x));
    }
    const kostrel::table t = kostrel::make_table(numbers);
    EXPECT_EQ(kostrel::detail::values_hash(t.values()), reference(t)) << "round " << round;
    EXPECT_FALSE(t.demonstration());
  }
}

}  // namespace
