// The page's shortest text of a double against this system's
// std::to_chars (libstdc++'s, an implementation of its own): the same
// bytes for every kind of double.
#include "compat/shortest_text.h"

#include "compat/shortest_text_corpus.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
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
      {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
      {123456789012345680000.0, "123456789012345683968"},
      {1e21, "1e+21"},
      {0.001, "0.001"},
      {1e-4, "1e-04"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.x), c.text) << c.text;
}

TEST(ShortestText, NoRoomIsRefused) {
  char text[6];
  EXPECT_EQ(shortest_text(text, text + sizeof text, 1502.25), nullptr);
  EXPECT_NE(shortest_text(text, text + sizeof text, 1502.5), nullptr);
}

TEST(ShortestText, SameAsToCharsForEveryKindOfDouble) {
  long checked = 0;
  for_each_corpus_double([&](double x) {
    ASSERT_EQ(ours(x), reference(x)) << std::hexfloat << x;
    ++checked;
  });
  EXPECT_GT(checked, 500000);
}

}  // namespace
}  // namespace kostrel::web
