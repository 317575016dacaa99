// The figure's axes: nice steps, ticks and their labels.
#include "figure/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kostrel::figure {
namespace {

// fit::data leaves the ends of a range at the data, so 0 to 1900 has ticks up to 1500 and none at
// 1900, while fit::ticks moves the ends out to whole steps: 31210 to 34560 becomes 31000 to 35000.
// A single value has no width, so 1502.5 gets an axis reaching 5 to either side.
TEST(AxisTicks, NiceStepsWithinTheLimit) {
  struct row {
    double lo, hi;
    int max_ticks;
    fit how;
    double axis_lo, axis_hi;
    std::vector<double> ticks;
  };
  const row rows[] = {
      {0, 1900, 5, fit::data, 0, 1900, {0, 500, 1000, 1500}},
      {31210, 34560, 6, fit::ticks, 31000, 35000, {31000, 32000, 33000, 34000, 35000}},
      {-0.2, 0.7, 6, fit::ticks, -0.2, 0.8, {-0.2, 0, 0.2, 0.4, 0.6000000000000001, 0.8}},
      {1502.5, 1502.5, 5, fit::data, 1497.5, 1507.5, {1498, 1500, 1502, 1504, 1506}},
  };
  for (const row& r : rows) {
    axis a = nice_axis(r.lo, r.hi, r.max_ticks, r.how);
    EXPECT_EQ(a.lo, r.axis_lo) << r.lo;
    EXPECT_EQ(a.hi, r.axis_hi) << r.lo;
    // The ticks have to match exactly: three steps of 0.2 are 0.6000000000000001 in doubles, not
    // 0.6.
    EXPECT_EQ(a.ticks, r.ticks) << r.lo;
  }
}

TEST(AxisTicks, RangesOfAbsurdTablesStillGiveAFewTicks) {
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    double lo, hi;
  };
  // The width of -1e308 to 1e308 overflows to infinity, and 5e-324 is the smallest positive
  // double, so halving it gives 0.
  const row rows[] = {{0, 0},           {-1e308, 1e308},   {0, inf},       {5e-324, 5e-324},
                      {1e-300, 3e-300}, {1e6, 1e6 + 1e-9}, {-1e307, 1e307}};
  for (const row& r : rows) {
    axis a = nice_axis(r.lo, r.hi, 6, fit::ticks);
    EXPECT_GE(a.ticks.size(), 2u) << r.lo << ' ' << r.hi;
    EXPECT_LE(a.ticks.size(), 6u) << r.lo << ' ' << r.hi;
    // size() counts bytes, so a minus sign takes three of the twelve.
    for (double t : a.ticks) EXPECT_LE(tick_label(t, a).size(), 12u) << t;
  }
}

TEST(AxisTicks, ShortLabels) {
  struct row {
    double lo, hi;
    int max_ticks;
    double value;
    const char* label;
  };
  const row rows[] = {
      {30000, 45000, 6, 32000, "32000"},
      {-10000, 5000, 6, -5000,
       "\xe2\x88\x92"
       "5000"},
      {0, 1, 5, 0.25, "0.25"},
      {-1, 1, 6, 0, "0"},
      {0, 300000, 6, 150000, "150000"},
      {0, 2e6, 6, 1.5e6, "1.5e6"},
      {0, 0.00025, 6, 0.00015,
       "1.5e\xe2\x88\x92"
       "4"},
      {1497.5, 1507.5, 5, 1500, "1500.0"},  // the decimals of 1497.5 and 1502.5
      {1400, 1500, 5, 1425, "1425"},
  };
  // A label depends on the whole axis, not on its value alone: 1500 is "1500.0" among ticks 2.5
  // apart.
  for (const row& r : rows)
    EXPECT_EQ(tick_label(r.value, nice_axis(r.lo, r.hi, r.max_ticks, fit::ticks)), r.label) << r.value;
}

}  // namespace
}  // namespace kostrel::figure
