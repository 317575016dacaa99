// The computation at one epoch: row selection, interpolation with the
// difference rounded first, the sign of the derived coefficients, the
// error propagation and the overflow reports.
#include "model/gauss_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/run_capture.h"

namespace {

using model::coef_table_type;
using model::gauss_coefficients;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Row i holds 1000·i + j in column j, so every blend is easy to predict.
coef_table_type ramp_table() {
  coef_table_type t{};
  for (std::size_t i = 1; i <= model::kEpochRows; ++i)
    for (std::size_t j = 0; j < model::kRowValues; ++j) t.row(i)[j] = 1000.0 * i + j;
  return t;
}

TEST(RowSelection, EpochsPickTheirRowsAndWeights) {
  struct row_case {
    double time;
    double row_pos;  // time / 5 + 1, each step rounded
    std::size_t row_index;
  } const cases[] = {
      {0.0, 1.0, 1},          {-0.0, 1.0, 1},       {0.1, 0.1 / 5.0 + 1.0, 1},
      {1500.0, 301.0, 301},   {1502.5, 301.5, 301}, {1899.9, 1899.9 / 5.0 + 1.0, 380},
      {1900.0, 381.0, 381},   {5.0, 2.0, 2},        {1895.0, 380.0, 380},
  };
  coef_table_type t = ramp_table();
  for (const row_case& c : cases) {
    gauss_coefficients g;
    model::compute_gauss_coefficients(c.time, t, g);
    EXPECT_TRUE(same_bits(g.row_pos, c.row_pos)) << c.time;
    EXPECT_EQ(g.row_index, c.row_index) << c.time;
  }
}

TEST(Interpolation, WholeRowsAreTakenUnblended) {
  coef_table_type t = ramp_table();
  for (double time : {0.0, -0.0, 1500.0, 1900.0}) {
    gauss_coefficients g;
    model::compute_gauss_coefficients(time, t, g);
    for (std::size_t j = 0; j < model::kRowValues; ++j)
      EXPECT_EQ(g.coef_row[j], t.row(g.row_index)[j]) << time << " column " << j + 1;
  }
}

TEST(Interpolation, DifferenceIsRoundedBeforeTheWeight) {
  // Random rows: c = w·(upper − lower) + lower with the difference rounded
  // on its own; the other orders (a blend (1−w)·a + w·b, or a fused
  // multiply-add) differ from it in the last bit for many of these.
  std::mt19937_64 rng(20261218);
  std::uniform_real_distribution<double> value(-5e4, 5e4);
  coef_table_type t{};
  for (double& v : t.values) v = value(rng);
  int differs_from_blend = 0;
  for (double time : {1502.5, 0.1, 1899.9, 3.3, 777.7, 1234.5}) {
    gauss_coefficients g;
    model::compute_gauss_coefficients(time, t, g);
    const double* a = t.row(g.row_index);
    const double* b = t.row(g.row_index + 1);
    volatile double w = g.row_pos - static_cast<double>(g.row_index);
    for (std::size_t j = 0; j < model::kRowValues; ++j) {
      volatile double d = b[j] - a[j];
      volatile double wd = w * d;
      double expected = wd + a[j];
      EXPECT_TRUE(same_bits(g.coef_row[j], expected)) << time << " column " << j + 1;
      volatile double blend = (1.0 - w) * a[j];
      volatile double blend2 = w * b[j];
      if (blend + blend2 != expected) ++differs_from_blend;
    }
  }
  EXPECT_GT(differs_from_blend, 0) << "the fixture no longer tells the two orders apart";
}

TEST(Derivation, SignsAndZeros) {
  // Row 381 at 1900 AD is taken as it stands; below it every value passes
  // through the blend, which turns a −0 into +0.
  coef_table_type t{};
  double* r = t.row(381);
  r[0] = 30000.0;   // c1, scale
  r[1] = 0.0;       // c2: with c12 = 0 the (0,0) error is +0
  r[2] = 0.0;       // c3 = +0 -> gh(2) = -0
  r[3] = -0.0;      // c4 = -0 -> gh(3) = +0
  r[4] = -0.5;      // negative input: no complaint, positive error
  r[10] = 0.0;      // c11 = 0: the errors reduce to c(i+11)·c1
  r[11] = 0.0;
  r[14] = 0.25;     // error of c5
  gauss_coefficients g;
  model::compute_gauss_coefficients(1900.0, t, g);
  EXPECT_TRUE(same_bits(g.gh[0], 30000.0));
  EXPECT_TRUE(same_bits(g.gh[1], -0.0));
  EXPECT_TRUE(same_bits(g.gh[2], 0.0));
  EXPECT_TRUE(same_bits(g.gh[3], 15000.0));
  EXPECT_TRUE(same_bits(g.egh[0], 0.0));
  EXPECT_TRUE(same_bits(g.egh[3], 7500.0));  // sqrt(0.5²·0² + 0.25²·30000²)
  for (double e : g.egh) EXPECT_FALSE(std::signbit(e));

  r[0] = -30000.0;  // a negative scale turns the zero products' signs round
  model::compute_gauss_coefficients(1900.0, t, g);
  EXPECT_TRUE(same_bits(g.gh[1], 0.0));
  EXPECT_TRUE(same_bits(g.gh[2], -0.0));

  // Through the blend (time 0: weight 0, but still w·d + lower) a −0 in
  // the table arrives as +0.
  t.row(1)[2] = -0.0;
  t.row(1)[0] = 1.0;
  model::compute_gauss_coefficients(0.0, t, g);
  EXPECT_TRUE(same_bits(g.coef_row[2], 0.0));
  EXPECT_TRUE(same_bits(g.gh[1], -0.0));
}

TEST(Derivation, ErrorIsTheRootOfTheSumOfSquaredProducts) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  coef_table_type t{};
  for (double& v : t.values) v = value(rng) * 1e4;
  gauss_coefficients g;
  model::compute_gauss_coefficients(1502.5, t, g);
  const double* c = g.coef_row;
  for (std::size_t i = 0; i < model::kGaussCount; ++i) {
    volatile double a = c[i + 1] * c[i + 1], b = c[10] * c[10];
    volatile double p = a * b;
    volatile double e = c[i + 11] * c[i + 11], f = c[0] * c[0];
    volatile double q = e * f;
    volatile double s = p + q;
    EXPECT_TRUE(same_bits(g.egh[i], std::sqrt(s))) << i;
  }
}

// Overflow ends the run with a math report: M6203 for a square, M6104 for
// any other operation (a difference, a blend, a product, the sum).
TEST(Overflow, EachPlaceGivesItsReport) {
  const double big = std::numeric_limits<double>::max();
  struct entry {
    std::size_t row, column;  // 1-based
    double value;
  };
  struct overflow_case {
    const char* what;
    double time;
    std::vector<entry> entries;
    const char* report;
  } const cases[] = {
      {"difference of two rows", 2.5, {{1, 3, -big}, {2, 3, big}}, "M6104"},
      {"product c(i+1)·c1", 0.0, {{1, 1, 1e200}, {1, 4, 1e200}}, "M6104"},
      {"product under the root", 0.0, {{1, 1, 1.0}, {1, 4, 1e100}, {1, 11, 1e60}}, "M6104"},
      // p = q = 1e308, each finite; their sum is not.
      {"sum under the root", 0.0, {{1, 1, 1e100}, {1, 4, 1e100}, {1, 11, 1e54}, {1, 14, 1e54}}, "M6104"},
      {"square of an error", 0.0, {{1, 1, 1.0}, {1, 14, 1e160}}, "M6203"},
      {"square of the scale", 0.0, {{1, 1, 1e155}, {1, 4, 1.0}}, "M6203"},
  };
  for (const overflow_case& c : cases) {
    coef_table_type t{};
    for (const entry& e : c.entries) t.row(e.row)[e.column - 1] = e.value;
    test_support::run_result r = test_support::capture_run([&] {
      gauss_coefficients g;
      model::compute_gauss_coefficients(c.time, t, g);
    });
    EXPECT_TRUE(r.ended) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    std::string message = std::string(c.report) == "M6203" ? "**: OVERFLOW error"
                                                           : "floating-point error: overflow";
    EXPECT_EQ(r.err, test_support::failure_frame(c.report, ": MATH\r\n- ", message)) << c.what;
  }
}

TEST(Overflow, UnderflowNeverStopsTheRun) {
  coef_table_type t{};
  t.row(1)[0] = 1e-300;
  t.row(1)[2] = 1e-300;
  t.row(1)[12] = 1e-300;
  t.row(1)[10] = 1e-300;
  test_support::run_result r = test_support::capture_run([&] {
    gauss_coefficients g;
    model::compute_gauss_coefficients(0.0, t, g);
    EXPECT_TRUE(same_bits(g.gh[1], -0.0));
    EXPECT_EQ(g.egh[1], 0.0);
  });
  EXPECT_FALSE(r.ended);
}

}  // namespace
