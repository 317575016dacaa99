// The pieces of kostrel-series, called directly: the epoch range, the
// shortest number texts.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "epoch_list.h"
#include "number_text.h"
#include "series_errors.h"
#include <kostrel/text.h>

namespace kostrel::series {
namespace {

std::string shortest(double x) {
  std::string s;
  kostrel::append_shortest(s, x);
  return s;
}

TEST(EpochRange, OneMultiplicationAndOneAdditionPerEpoch) {
  EXPECT_EQ(epoch_range(0, 1900, 5).size(), 381u);
  EXPECT_EQ(epoch_range(0, 1900, 5).back(), 1900.0);
  EXPECT_EQ(epoch_range(1000, 1010, 4), (std::vector<double>{1000, 1004, 1008}));
  EXPECT_EQ(epoch_range(7, 7, 1), (std::vector<double>{7}));
  EXPECT_EQ(epoch_range(0.1, 0.3, 0.1), (std::vector<double>{0.1, 0.1 + 1 * 0.1}));
  std::vector<double> tenths = epoch_range(0, 1900, 0.1);
  ASSERT_EQ(tenths.size(), 19001u);
  for (std::size_t i = 0; i < tenths.size(); ++i) ASSERT_EQ(tenths[i], 0 + static_cast<double>(i) * 0.1);
  EXPECT_THROW(epoch_range(0, 1900, 1e-4), usage_error);
}

TEST(NumberText, ShortestRoundTripAndWholeTextNumbers) {
  EXPECT_EQ(shortest(1502.5), "1502.5");
  EXPECT_EQ(shortest(0), "0");
  EXPECT_EQ(shortest(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(shortest(-3375.1564769250003), "-3375.1564769250003");
  EXPECT_EQ(shortest(1e20), "1e+20");
  EXPECT_EQ(epoch_number("1502.5"), 1502.5);
  EXPECT_EQ(epoch_number("+5"), 5.0);
  EXPECT_EQ(epoch_number(".5"), 0.5);
  for (const char* bad : {"", "+", "+-5", "0x10", "inf", "nan", "5y", "1e400", " 5", "1,5"})
    EXPECT_FALSE(epoch_number(bad).has_value()) << bad;
  EXPECT_FALSE(std::signbit(*epoch_number("-0")));
}

}  // namespace
}  // namespace kostrel::series
