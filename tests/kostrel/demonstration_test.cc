// The bundled demonstration table is known by its values, bit for bit,
// however the table is made; any other table is not.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "kostrel/demonstration.h"
#include "kostrel/kostrel.h"

namespace {

const std::string kBundled = KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp";

std::array<double, kostrel::table_values> numbers_of(const kostrel::table& t) {
  std::array<double, kostrel::table_values> numbers;
  std::copy(t.values().begin(), t.values().end(), numbers.begin());
  return numbers;
}

TEST(Demonstration, TheBundledTableIsTheDemonstrationTableHoweverItIsMade) {
  kostrel::table loaded = kostrel::load_table(kBundled);
  std::ifstream in(kBundled, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(loaded.demonstration());
  EXPECT_TRUE(kostrel::parse_table(text, "t").demonstration());
  EXPECT_TRUE(kostrel::make_table(numbers_of(loaded)).demonstration());
  EXPECT_TRUE(kostrel::table_from_bytes(loaded.bytes()).demonstration());
  kostrel::table copy = loaded;
  EXPECT_TRUE(copy.demonstration());
}

TEST(Demonstration, AnyOtherTableIsNot) {
  const auto bundled = numbers_of(kostrel::load_table(kBundled));
  // One value changed in its last bit (up and down), its sign, or two
  // values swapped: each is another table.
  const struct {
    const char* what;
    std::size_t index;
    double value;
  } cases[] = {
      {"first value, last bit up", 0, std::nextafter(bundled[0], INFINITY)},
      {"first value, last bit down", 0, std::nextafter(bundled[0], -INFINITY)},
      {"a middle value, last bit up", 3810, std::nextafter(bundled[3810], INFINITY)},
      {"last value, last bit flipped", 7619, std::bit_cast<double>(std::bit_cast<std::uint64_t>(bundled[7619]) ^ 1)},
      {"a value's sign", 5, -bundled[5]},
      {"value 2 in place of value 3", 2, bundled[1]},
  };
  for (const auto& c : cases) {
    auto numbers = bundled;
    numbers[c.index] = c.value;
    ASSERT_NE(std::bit_cast<std::uint64_t>(numbers[c.index]), std::bit_cast<std::uint64_t>(bundled[c.index]));
    EXPECT_FALSE(kostrel::make_table(numbers).demonstration()) << c.what;
  }
  auto swapped = bundled;
  std::swap(swapped[100], swapped[101]);
  EXPECT_FALSE(kostrel::make_table(swapped).demonstration());
  EXPECT_FALSE(kostrel::parse_table("7620*0").demonstration());
}

// The hash, known from outside the library: XXH64 with seed 0 (Debian's
// libxxhash) over the values' bytes, each double packed little-endian
// (Python: struct.pack('<d', x)), of the bundled file's numbers as float()
// reads them, and of 7620 ones. tests/support/xxh64_reference_test.cc holds
// it against libxxhash on random tables.
TEST(Demonstration, TheHashIsXxh64OverTheLittleEndianBytes) {
  std::array<double, kostrel::table_values> ones;
  ones.fill(1.0);
  EXPECT_EQ(kostrel::detail::values_hash(ones), 0xc9f8a7853ae33222u);
  EXPECT_EQ(kostrel::detail::values_hash(kostrel::load_table(kBundled).values()), 0x6eb43f7afd07823au);
}

}  // namespace
