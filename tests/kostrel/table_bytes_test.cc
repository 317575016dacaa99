// A table's numbers as bytes: each double's IEEE 754 bits, least
// significant byte first, the same bytes on little- and big-endian systems.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "kostrel/kostrel.h"
#include "kostrel/little_endian.h"

namespace {

// Writes each byte as two lowercase digits with a space between pairs, so a failed comparison
// shows which byte differs; empty input gives an empty string.
std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, since a plain char may be signed: 0xf0 would then shift to a negative index into
  // digits.
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Written literally: what a little-endian machine holds in memory for
// each double, which a big-endian machine must write too.
TEST(TableBytes, EachNumberIsItsBitsLeastSignificantByteFirst) {
  const struct {
    double value;
    const char* bytes;
  } cases[] = {
      {1.0, "00 00 00 00 00 00 f0 3f"},
      {-0.0, "00 00 00 00 00 00 00 80"},
      {0x1.23456789abcdep+0, "de bc 9a 78 56 34 f2 3f"},
      {40127.08, "f6 28 5c 8f e2 97 e3 40"},
      {std::numeric_limits<double>::denorm_min(), "01 00 00 00 00 00 00 00"},
      {-std::numeric_limits<double>::max(), "ff ff ff ff ff ff ef ff"},
  };
  for (const auto& c : cases) {
    // All other numbers stay +0.0, so a value written in the wrong place shows up among zero
    // bytes.
    std::array<double, kostrel::table_values> numbers{};
    numbers[0] = c.value;
    numbers[kostrel::table_values - 1] = c.value;
    std::string bytes = kostrel::make_table(numbers).bytes();
    // Fatal, because the substr calls below throw on a string shorter than their start.
    ASSERT_EQ(bytes.size(), kostrel::table_byte_count);
    EXPECT_EQ(hex(std::string_view(bytes).substr(0, 8)), c.bytes) << c.value;
    EXPECT_EQ(hex(std::string_view(bytes).substr(kostrel::table_byte_count - 8)), c.bytes) << c.value;
    // The second number's bytes must still be zero: the first takes exactly eight.
    EXPECT_EQ(hex(std::string_view(bytes).substr(8, 8)), "00 00 00 00 00 00 00 00");
    auto le = kostrel::detail::little_endian_bytes(c.value);
    EXPECT_EQ(hex(std::string_view(reinterpret_cast<const char*>(le.data()), 8)), c.bytes);
  }
}

TEST(TableBytes, TheBytesMakeTheSameTable) {
  kostrel::table t = kostrel::load_table(KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp");
  kostrel::table u = kostrel::table_from_bytes(t.bytes(), "again");
  EXPECT_EQ(u.source(), "again");
  // Compared as bits, since == would let -0.0 pass for +0.0.
  EXPECT_EQ(std::memcmp(u.values().data(), t.values().data(), kostrel::table_byte_count), 0);
  EXPECT_EQ(u.bytes(), t.bytes());
  EXPECT_EQ(kostrel::table_from_bytes(t.bytes()).source(), "<bytes>");
}

TEST(TableBytes, BytesOfAnotherCountOrNotFiniteAreRefused) {
  std::string nan_bytes(kostrel::table_byte_count, '\0');
  // Value 46 counting from 0, at byte 368: with 20 values a row, 46 = 2·20 + 6. The length is
  // given because the literal starts with zero bytes. The count is right and the other values are
  // zero, so only the NaN can be refused.
  std::memcpy(&nan_bytes[8 * 46], "\0\0\0\0\0\0\xf8\x7f", 8);  // row 3, column 7
  const struct {
    std::string bytes;
    const char* code;
    const char* message;
  } cases[] = {
      {std::string(12, '\0'), "E0005", "b: a table is 60960 bytes, not 12"},
      {std::string(), "E0005", "b: a table is 60960 bytes, not 0"},
      {std::string(kostrel::table_byte_count + 1, '\0'), "E0005", "b: a table is 60960 bytes, not 60961"},
      {nan_bytes, "E0004", "b: row 3, column 7 is not finite (nan)"},
  };
  for (const auto& c : cases) {
    try {
      (void)kostrel::table_from_bytes(c.bytes, "b");
      // Reached only when nothing was thrown; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.message << ": no error";
    } catch (const kostrel::error& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
