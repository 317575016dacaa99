// The page's shortest text of a double against this system's
// std::to_chars (libstdc++'s, an implementation of its own): the same
// bytes for every kind of double.
#include "compat/shortest_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace kostrel::web {
namespace {

std::string ours(double x) {
  char text[64];
  char* end = shortest_text(text, text + sizeof text, x);
  return end == nullptr ? "(no room)" : std::string(text, end);
}

std::string reference(double x) {
  char text[64];
  auto r = std::to_chars(text, text + sizeof text, x);
  return std::string(text, r.ptr);
}

TEST(ShortestText, Examples) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {1502.5, "1502.5"},
      {0.1, "0.1"},
      {-0.0, "-0"},
      {0.0, "0"},
      {1e20, "1e+20"},
      {123456, "123456"},
      {1e-5, "1e-05"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {9007199254740993.0, "9007199254740992"},
      {0.30000000000000004, "0.30000000000000004"},
      {-32987.895, "-32987.895"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.x), c.text) << c.text;
}

TEST(ShortestText, NoRoomIsRefused) {
  char text[6];
  EXPECT_EQ(shortest_text(text, text + sizeof text, 1502.25), nullptr);
  EXPECT_NE(shortest_text(text, text + sizeof text, 1502.5), nullptr);
}

TEST(ShortestText, SameAsToCharsForEveryKindOfDouble) {
  std::mt19937_64 random(41);
  long checked = 0;
  auto check = [&](double x) {
    ASSERT_EQ(ours(x), reference(x)) << std::hexfloat << x;
    ++checked;
  };
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    if (i % 4 == 0) check(std::bit_cast<double>(bits));                // any bits
    check(std::uniform_real_distribution<double>(-1e5, 1e5)(random));  // the model's magnitudes
    const std::uint64_t exponent = 1023 + random() % 120 - 60;          // near 1
    check(std::bit_cast<double>((bits & 0x800fffffffffffffu) | exponent << 52));
  }
  for (int i = 0; i < 20000; ++i) check(std::bit_cast<double>(random() & 0x800fffffffffffffu));  // subnormals
  for (std::uint64_t e = 1; e < 2047; ++e)  // each binade's edges, where the lower gap is half the upper
    for (int d = -3; d <= 3; ++d) check(std::bit_cast<double>((e << 52) + static_cast<std::uint64_t>(d)));
  for (int i = 0; i < 20000; ++i) {  // short decimals, ties of the last digit among them
    check(i * 0.1);
    check(i / 8.0);
    check(i * 1e15);
    check(i * 1e-20);
  }
  EXPECT_GT(checked, 500000);
}

}  // namespace
}  // namespace kostrel::web
