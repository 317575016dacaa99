// The computation at one epoch: row selection, interpolation with the
// difference rounded first, the sign of the derived coefficients, the
// error propagation with extended significands (against an exact GMP
// reference) and the overflow reports.
#include "core/gauss_coefficients.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/exact_extended_reference.h"

namespace {

using kostrel::core::coef_table;
using kostrel::core::gauss_coefficients;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

#if KOSTREL_COUNT_X87_CALLS
// The x87 way's calls from the switch of block_errors, counted by a wrapper
// that the linker puts in their place (-Wl,--wrap, tests/CMakeLists.txt).
long x87_calls = 0;
extern "C" void __real__ZN7kostrel4core16x87_block_errorsERKNS0_9fast_rowsEPdPNS0_11math_statusE(
    const kostrel::core::fast_rows&, double*, kostrel::core::math_status*);
extern "C" void __wrap__ZN7kostrel4core16x87_block_errorsERKNS0_9fast_rowsEPdPNS0_11math_statusE(
    const kostrel::core::fast_rows& rows, double* egh, kostrel::core::math_status* status) {
  ++x87_calls;
  __real__ZN7kostrel4core16x87_block_errorsERKNS0_9fast_rowsEPdPNS0_11math_statusE(rows, egh, status);
}
#endif

// compute_series by `path`, seen to take it where the x87 way is counted:
// the portable way never calls the x87 way, the fastest does on x86-64.
kostrel::core::series_outcome series_by(kostrel::core::series_path path, const double* times, std::size_t n,
                                        const coef_table& t, const kostrel::core::prepared_table& prepared,
                                        double* gh, double* egh) {
#if KOSTREL_COUNT_X87_CALLS
  const long before = x87_calls;
#endif
  kostrel::core::series_outcome r = kostrel::core::compute_series(times, n, t, prepared, gh, egh, path);
#if KOSTREL_COUNT_X87_CALLS
  if (path == kostrel::core::series_path::portable)
    EXPECT_EQ(x87_calls, before) << "the portable way called the x87 way";
  else
    EXPECT_GT(x87_calls, before) << "the fastest way did not call the x87 way";
#endif
  return r;
}

// Row i holds 1000·i + j in column j, so every blend is easy to predict.
coef_table ramp_table() {
  coef_table t{};
  for (std::size_t i = 1; i <= kostrel::core::kEpochRows; ++i)
    for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j) t.row(i)[j] = 1000.0 * i + j;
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
  coef_table t = ramp_table();
  for (const row_case& c : cases) {
    gauss_coefficients g;
    kostrel::core::compute_gauss_coefficients(c.time, t, g);
    EXPECT_TRUE(same_bits(g.row_pos, c.row_pos)) << c.time;
    EXPECT_EQ(g.row_index, c.row_index) << c.time;
  }
}

TEST(Interpolation, WholeRowsAreTakenUnblended) {
  coef_table t = ramp_table();
  for (double time : {0.0, -0.0, 1500.0, 1900.0}) {
    gauss_coefficients g;
    kostrel::core::compute_gauss_coefficients(time, t, g);
    for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j)
      EXPECT_EQ(g.coef_row[j], t.row(g.row_index)[j]) << time << " column " << j + 1;
  }
}

TEST(Interpolation, DifferenceIsRoundedBeforeTheWeight) {
  // Random rows: c = w·(upper − lower) + lower with the difference rounded
  // on its own; the other orders (a blend (1−w)·a + w·b, or a fused
  // multiply-add) differ from it in the last bit for many of these.
  std::mt19937_64 rng(20261218);
  std::uniform_real_distribution<double> value(-5e4, 5e4);
  coef_table t{};
  for (double& v : t.values) v = value(rng);
  int differs_from_blend = 0;
  for (double time : {1502.5, 0.1, 1899.9, 3.3, 777.7, 1234.5}) {
    gauss_coefficients g;
    kostrel::core::compute_gauss_coefficients(time, t, g);
    const double* a = t.row(g.row_index);
    const double* b = t.row(g.row_index + 1);
    volatile double w = g.row_pos - static_cast<double>(g.row_index);
    for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j) {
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
  coef_table t{};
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
  kostrel::core::compute_gauss_coefficients(1900.0, t, g);
  EXPECT_TRUE(same_bits(g.gh[0], 30000.0));
  EXPECT_TRUE(same_bits(g.gh[1], -0.0));
  EXPECT_TRUE(same_bits(g.gh[2], 0.0));
  EXPECT_TRUE(same_bits(g.gh[3], 15000.0));
  EXPECT_TRUE(same_bits(g.egh[0], 0.0));
  EXPECT_TRUE(same_bits(g.egh[3], 7500.0));  // sqrt(0.5²·0² + 0.25²·30000²)
  for (double e : g.egh) EXPECT_FALSE(std::signbit(e));

  r[0] = -30000.0;  // a negative scale turns the zero products' signs round
  kostrel::core::compute_gauss_coefficients(1900.0, t, g);
  EXPECT_TRUE(same_bits(g.gh[1], 0.0));
  EXPECT_TRUE(same_bits(g.gh[2], -0.0));

  // Through the blend (time 0: weight 0, but still w·d + lower) a −0 in
  // the table arrives as +0.
  t.row(1)[2] = -0.0;
  t.row(1)[0] = 1.0;
  kostrel::core::compute_gauss_coefficients(0.0, t, g);
  EXPECT_TRUE(same_bits(g.coef_row[2], 0.0));
  EXPECT_TRUE(same_bits(g.gh[1], -0.0));
}

namespace exact = test_support::exact_extended;

// The same formula in plain doubles with x·x squares: what the extended
// significands are compared with.
double plain_error(double u, double eu, double v, double ev) {
  volatile double u2 = u * u, ev2 = ev * ev;
  volatile double p = u2 * ev2;
  volatile double eu2 = eu * eu, v2 = v * v;
  volatile double q = eu2 * v2;
  volatile double s = p + q;
  return std::sqrt(s);
}

// A double of any magnitude the errors can meet: model-sized values, values
// near 1e154 (squares near the largest double, some beyond), near 1e-160
// and 1e-154 (subnormal squares and roots), subnormal inputs, zeros, either
// sign; now and then a significand with few bits set, to land on ties.
double random_value(std::mt19937_64& rng) {
  std::uint64_t pick = rng() % 1000;
  std::uint64_t fraction = rng() & ((std::uint64_t{1} << 52) - 1);
  if (rng() % 8 == 0) fraction &= ~std::uint64_t{0} << (52 - rng() % 12);
  std::uint64_t sign = (rng() & 1) << 63;
  auto exponent_in = [&](int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
  };
  int e;
  if (pick < 40) return std::bit_cast<double>(sign);
  if (pick < 70) return std::bit_cast<double>(sign | (fraction >> rng() % 53));  // subnormal
  if (pick < 420) e = exponent_in(-30, 30);
  else if (pick < 500) e = exponent_in(495, 511);
  else if (pick < 508) e = exponent_in(512, 515);
  else if (pick < 620) e = exponent_in(-545, -520);
  else if (pick < 700) e = exponent_in(-515, -505);
  else e = exponent_in(-1022, 511);
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(e + 1023) << 52) | fraction);
}

// What the exact reference makes of one row at 1900 AD: the nine errors,
// or where the run ends: a gh product beyond the doubles (M6104, before any
// error), else the first error whose square (M6203) or sum (M6104) is.
struct reference_run {
  exact::outcome ends = exact::outcome::value;
  bool at_gh = false;
  exact::result egh[kostrel::core::kGaussCount];
};
reference_run run_reference(const double* c) {
  reference_run r;
  for (std::size_t i = 1; i < kostrel::core::kGaussCount; ++i)
    if (std::isinf(c[i + 1] * c[0])) {
      r.ends = exact::outcome::overflow;
      r.at_gh = true;
    }
  for (std::size_t i = 0; i < kostrel::core::kGaussCount && r.ends == exact::outcome::value; ++i) {
    r.egh[i] = exact::error(c[i + 1], c[i + 11], c[0], c[10]);
    r.ends = r.egh[i].what;
  }
  return r;
}

// The library's path, from a prepared table (the differences taken once,
// the fast form decided for a pair of rows), must give the program's
// outcome bit for bit: the same status and, where ok, the same gh and egh.
void expect_prepared_path_agrees(const coef_table& t, double time, kostrel::core::math_status status,
                                 const gauss_coefficients& g) {
  static kostrel::core::prepared_table prepared;
  std::size_t row = time >= 1900.0 ? kostrel::core::kEpochRows : static_cast<std::size_t>(time / 5.0 + 1.0);
  kostrel::core::prepare_row(t, row, prepared);
  for (kostrel::core::series_path path :
       {kostrel::core::series_path::fastest, kostrel::core::series_path::portable}) {
    gauss_coefficients p;
    kostrel::core::series_outcome r = series_by(path, &time, 1, t, prepared, p.gh, p.egh);
    ASSERT_EQ(r.status, status) << time;
    ASSERT_EQ(r.failed_at, status == kostrel::core::math_status::ok ? 1u : 0u);
    if (status != kostrel::core::math_status::ok) continue;
    for (std::size_t i = 0; i < kostrel::core::kGaussCount; ++i) {
      ASSERT_TRUE(same_bits(p.gh[i], g.gh[i])) << time << " gh " << i;
      ASSERT_TRUE(same_bits(p.egh[i], g.egh[i])) << std::hexfloat << time << " egh " << i << ": " << p.egh[i]
                                                 << " expected " << g.egh[i];
    }
  }
}

// Values at the edges of the fast form of a pair's blends: near 2^±509 and
// 2^±511, of either sign, zeros, and tiny or huge ones beyond.
double edge_value(std::mt19937_64& rng) {
  static const int exponents[] = {-512, -511, -510, -509, -508, -402, -401, -400, -399, -300,
                                  -20,  0,    20,   300,  508,  509,  510,  511};
  std::uint64_t pick = rng() % 16;
  if (pick == 0) return rng() % 2 ? 0.0 : -0.0;
  double m = 1.0 + static_cast<double>(rng() >> 12) * 0x1p-52;
  if (pick == 1) m = 1.0;
  if (pick == 2) m = 2.0 - 0x1p-52;
  int e = pick == 3 ? static_cast<int>(rng() % 2046) - 1073 : exponents[rng() % std::size(exponents)];
  double v = std::ldexp(m, e);
  return rng() % 2 ? -v : v;
}

TEST(Derivation, APreparedPairOfRowsGivesTheSameBits) {
  // Rows 1 and 2 of values at the edges; epochs all over 0..5 AD, where
  // the two are blended, and at 0 and 1900 AD.
  std::mt19937_64 rng(509);
  coef_table t{};
  long compared = 0;
  static kostrel::core::prepared_table prepared;
  long fast_pairs = 0;
  for (int round = 0; round < 20000; ++round) {
    // Model-like rows, of one sign in each column, and now and then a
    // column or two at the edges.
    for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j) {
      double sign = rng() % 2 ? -1.0 : 1.0;
      for (std::size_t row : {std::size_t{1}, std::size_t{2}, kostrel::core::kEpochRows})
        t.row(row)[j] = sign * std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52,
                                          static_cast<int>(rng() % 40) - 20);
    }
    for (std::uint64_t edges = rng() % 3; edges > 0; --edges) {
      std::size_t j = rng() % kostrel::core::kRowValues;
      t.row(1)[j] = edge_value(rng);
      // Beside the first: a close neighbour, the other sign, the other
      // sign a little apart (a blend then cancels to a small value).
      double first = t.row(1)[j];
      switch (rng() % 5) {
        case 0: t.row(2)[j] = first * (1.0 + 0x1p-30); break;
        case 1: t.row(2)[j] = std::nextafter(first, 0.0); break;
        case 2: t.row(2)[j] = -first; break;
        case 3: t.row(2)[j] = -first * (1.0 + 0x1p-40); break;
        default: t.row(2)[j] = edge_value(rng);
      }
      t.row(kostrel::core::kEpochRows)[j] = edge_value(rng);
    }
    kostrel::core::prepare_row(t, 1, prepared);
    fast_pairs += prepared.blends_fast[0];
    for (int k = 0; k < 8; ++k) {
      double time = k == 0 ? 0.0 : k == 1 ? 1900.0 : std::uniform_real_distribution<double>(0.0, 5.0)(rng);
      gauss_coefficients g;
      kostrel::core::math_status status = kostrel::core::compute_gauss_coefficients(time, t, g);
      expect_prepared_path_agrees(t, time, status, g);
      ++compared;
    }
  }
  std::printf("pairs of rows compared: 20000, of the fast form: %ld\n", fast_pairs);
  EXPECT_GT(fast_pairs, 5000);
  EXPECT_LT(fast_pairs, 15000);
  EXPECT_EQ(compared, 160000);
}

TEST(Derivation, ErrorIsTheRootOfTheSumOfSquaredProducts) {
  // Random rows at 1900 AD (taken unblended), each run through the whole
  // computation; its outcome (nine errors bit for bit, or the report of
  // the first overflow) must be the exact reference's.
  std::mt19937_64 rng(20261219);
  coef_table t{};
  double* row = t.row(kostrel::core::kEpochRows);
  long compared = 0, differs_from_plain = 0, power_overflows = 0, sum_overflows = 0, gh_overflows = 0;
  long subnormal_results = 0, normal_both_differ = 0;
  while (compared < 200000) {
    for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j) row[j] = random_value(rng);
    reference_run want = run_reference(row);
    exact::outcome ends = want.ends;
    const exact::result* expected = want.egh;
    gh_overflows += want.at_gh;
    power_overflows += ends == exact::outcome::power_overflow;
    sum_overflows += ends == exact::outcome::overflow && !want.at_gh;
    gauss_coefficients g;
    kostrel::core::math_status status = kostrel::core::compute_gauss_coefficients(1900.0, t, g);
    expect_prepared_path_agrees(t, 1900.0, status, g);
    if (ends != exact::outcome::value) {
      kostrel::core::math_status expected_status = ends == exact::outcome::power_overflow
                                                       ? kostrel::core::math_status::power_overflow
                                                       : kostrel::core::math_status::overflow;
      ASSERT_EQ(status, expected_status) << "c1 = " << row[0] << " c11 = " << row[10];
      continue;
    }
    ASSERT_EQ(status, kostrel::core::math_status::ok);
    for (std::size_t i = 0; i < kostrel::core::kGaussCount; ++i) {
      double u = row[i + 1], eu = row[i + 11], v = row[0], ev = row[10];
      ASSERT_TRUE(same_bits(g.egh[i], expected[i].egh))
          << std::hexfloat << "u " << u << " eu " << eu << " v " << v << " ev " << ev << ": " << g.egh[i]
          << " expected " << expected[i].egh;
      ++compared;
      double plain = plain_error(u, eu, v, ev);
      if (!same_bits(expected[i].egh, plain)) {
        ++differs_from_plain;
        if (std::isnormal(plain) && std::isnormal(expected[i].egh)) ++normal_both_differ;
      }
      if (expected[i].egh != 0 && expected[i].egh < std::numeric_limits<double>::min()) ++subnormal_results;
    }
  }
  std::printf("errors compared: %ld; differing from plain doubles: %ld (both normal: %ld); "
              "subnormal errors: %ld; rows ending at a square: %ld, at a sum: %ld, at a gh product: %ld\n",
              compared, differs_from_plain, normal_both_differ, subnormal_results, power_overflows,
              sum_overflows, gh_overflows);
  EXPECT_GT(normal_both_differ, 0);
  EXPECT_GT(subnormal_results, 0);
  EXPECT_GT(power_overflows, 0);
  EXPECT_GT(sum_overflows, 0);
  EXPECT_GT(gh_overflows, 0);
}

// Values of few significant bits (powers of two among them) or of all 53,
// with exponents close together, inside the range where no square leaves
// the normal doubles: the roundings of the squares, products and sums then
// meet exact ties (a full square times a power of two's) and alignments of
// every distance, where a rounding rule written wrongly shows. Squares of
// 31 to 36 bits (61 to 72) meet the ties of the squares' 64 bits: an odd
// significand of 33 bits below 2^32.5 squares to 65 bits, exactly half a
// unit above 64. Now and then a value in [2^511, 2^512) or just below
// 2^-511 sends its error the general way, with the same ties.
double short_value(std::mt19937_64& rng) {
  int bits = rng() % 4 == 0 ? 53 : 1 + static_cast<int>(rng() % 36);
  if (rng() % 4 == 0) bits = 31 + static_cast<int>(rng() % 6);
  auto k = static_cast<double>((rng() >> (64 - bits)) | 1);
  int e = static_cast<int>(rng() % 160) - 80;
  if (rng() % 16 == 0) e = static_cast<int>(rng() % 960) - 480;
  double v = std::ldexp(k, e);
  if (rng() % 24 == 0) v = std::ldexp(k, (rng() % 2 ? 511 : -512 - static_cast<int>(rng() % 8)) - bits + 1);
  if (rng() % 32 == 0) v = 0.0;
  return rng() % 2 ? -v : v;
}

TEST(Derivation, ShortSignificandsMeetEveryTie) {
  std::mt19937_64 rng(1840);
  coef_table t{};
  double* row = t.row(kostrel::core::kEpochRows);
  long compared = 0;
  while (compared < 300000) {
    for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j) row[j] = short_value(rng);
    reference_run want = run_reference(row);
    gauss_coefficients g;
    kostrel::core::math_status status = kostrel::core::compute_gauss_coefficients(1900.0, t, g);
    expect_prepared_path_agrees(t, 1900.0, status, g);
    if (want.ends != exact::outcome::value) {  // far exponents: a square or a sum beyond the doubles
      ASSERT_EQ(status, want.ends == exact::outcome::power_overflow
                            ? kostrel::core::math_status::power_overflow
                            : kostrel::core::math_status::overflow);
      continue;
    }
    ASSERT_EQ(status, kostrel::core::math_status::ok);
    for (std::size_t i = 0; i < kostrel::core::kGaussCount; ++i, ++compared)
      ASSERT_TRUE(same_bits(g.egh[i], want.egh[i].egh))
          << std::hexfloat << "u " << row[i + 1] << " eu " << row[i + 11] << " v " << row[0] << " ev "
          << row[10] << ": " << g.egh[i] << " expected " << want.egh[i].egh;
  }
}

TEST(Derivation, ExtendedSignificandsKeepWhatPlainDoublesLose) {
  // egh(1) = sqrt(c2²·c11² + c12²·c1²); each case is one where the plain
  // double formula gives another result.
  struct error_case {
    const char* what;
    double c2, c11, c12, c1;
    double exact;  // the value when known in closed form, else 0
  } const cases[] = {
      // p = 1e-400 lies beyond the doubles; its root 1e-200 does not.
      {"product below the doubles", 1e-100, 1e-100, 0.0, 0.0, 0.0},
      {"product of powers of two", 0x1p-340, 0x1p-340, 0.0, 0.0, 0x1p-680},
      // The squares 2^-1040 are subnormal, p = 2^-2080, the root subnormal.
      {"subnormal root", 0x1p-520, 0x1p-520, 0.0, 0.0, 0x1p-1040},
      {"subnormal root of a sum", 0x1p-530, 0x1p-520, 0x1p-521, 0x1p-531, 0.0},
      // (1 + 2^-27)² keeps its 2^-54 in 64 bits; p = 1 + 2^-25 + 2^-51
      // instead of 1 + 2^-25 + 2^-52, and s = 2 + 2^-25 + 2^-51 is no
      // longer a tie rounded down to 2 + 2^-25.
      {"last bit of the squares", 1.0 + 0x1p-27, 1.0 + 0x1p-27, 1.0, 1.0, 0.0},
  };
  for (const error_case& c : cases) {
    coef_table t{};
    double* r = t.row(kostrel::core::kEpochRows);
    r[0] = c.c1;
    r[1] = c.c2;
    r[10] = c.c11;
    r[11] = c.c12;
    gauss_coefficients g;
    kostrel::core::compute_gauss_coefficients(1900.0, t, g);
    exact::result expected = exact::error(c.c2, c.c12, c.c1, c.c11);
    ASSERT_EQ(expected.what, exact::outcome::value) << c.what;
    EXPECT_TRUE(same_bits(g.egh[0], expected.egh)) << c.what << std::hexfloat << ": " << g.egh[0];
    if (c.exact != 0) {
      EXPECT_TRUE(same_bits(g.egh[0], c.exact)) << c.what;
    }
    EXPECT_FALSE(same_bits(g.egh[0], plain_error(c.c2, c.c12, c.c1, c.c11))) << c.what;
  }
  coef_table t{};
  t.row(kostrel::core::kEpochRows)[1] = 1e-100;
  t.row(kostrel::core::kEpochRows)[10] = 1e-100;
  gauss_coefficients g;
  kostrel::core::compute_gauss_coefficients(1900.0, t, g);
  EXPECT_NEAR(g.egh[0] / 1e-200, 1.0, 1e-15);
}

TEST(Derivation, SubnormalSquaresAreRoundedFromTheExactSquare) {
  // x = (2^40 + 1)·2^-558: x² = (2^38 + 1/2 + 2^-42) units of 2^-1074. Its
  // 64 bits drop the 2^-42 and leave a tie, which would go down to the even
  // 2^38 units; from the exact square it goes up to 2^38 + 1. With c11 = 1
  // the error is the root of that square.
  const double x = std::ldexp(0x1p40 + 1.0, -558);
  coef_table t{};
  t.row(kostrel::core::kEpochRows)[1] = x;
  t.row(kostrel::core::kEpochRows)[10] = 1.0;
  gauss_coefficients g;
  kostrel::core::compute_gauss_coefficients(1900.0, t, g);
  exact::mpq up;
  mpq_set_d(up.v, std::ldexp(0x1p38 + 1.0, -1074));
  exact::root53(up.v, up.v);
  EXPECT_TRUE(same_bits(g.egh[0], exact::as_double(up.v))) << std::hexfloat << g.egh[0];
  EXPECT_FALSE(same_bits(g.egh[0], 0x1p-518));  // the root of 2^38 units
}

// Overflow stops the computation: a square (reported M6203) or any other
// operation (M6104: a difference, a blend, a gh product, the sum under the
// root; the products under the root have no exponent limit).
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
    kostrel::core::math_status status;
  } const cases[] = {
      {"difference of two rows", 2.5, {{1, 3, -big}, {2, 3, big}}, kostrel::core::math_status::overflow},
      // At a node the difference is still taken, and weighted by 0.
      {"difference at a node", 5.0, {{2, 3, -big}, {3, 3, big}}, kostrel::core::math_status::overflow},
      {"product c(i+1)·c1", 0.0, {{1, 1, 1e200}, {1, 4, 1e200}}, kostrel::core::math_status::overflow},
      // p = 1e320 has no exponent limit; the sum it makes has, once rounded.
      {"product under the root",
       0.0,
       {{1, 1, 1.0}, {1, 4, 1e100}, {1, 11, 1e60}},
       kostrel::core::math_status::overflow},
      // p = q = 1e308, each finite; their sum is not.
      {"sum under the root",
       0.0,
       {{1, 1, 1e100}, {1, 4, 1e100}, {1, 11, 1e54}, {1, 14, 1e54}},
       kostrel::core::math_status::overflow},
      {"square of an error", 0.0, {{1, 1, 1.0}, {1, 14, 1e160}}, kostrel::core::math_status::power_overflow},
      {"square of the scale", 0.0, {{1, 1, 1e155}, {1, 4, 1.0}}, kostrel::core::math_status::power_overflow},
  };
  for (const overflow_case& c : cases) {
    coef_table t{};
    for (const entry& e : c.entries) t.row(e.row)[e.column - 1] = e.value;
    gauss_coefficients g;
    EXPECT_EQ(kostrel::core::compute_gauss_coefficients(c.time, t, g), c.status) << c.what;
  }
}

// Every row c1 = 9.9895953610111751e+145, c2 = 4.0740719526689717e+90,
// c11 = 3.2910091146424121e+63, c12 = 1.4142135623730951: the sum under
// the (0,0) root, c2²·c11² + c12²·c1², rounds to the largest double
// exactly, which is no overflow; its root is 1.3407807929942596e+154.
coef_table largest_sum_table() {
  coef_table t{};
  for (std::size_t i = 1; i <= kostrel::core::kEpochRows; ++i) {
    t.row(i)[0] = 9.9895953610111751e+145;
    t.row(i)[1] = 4.0740719526689717e+90;
    t.row(i)[10] = 3.2910091146424121e+63;
    t.row(i)[11] = 1.4142135623730951e+00;
  }
  return t;
}

TEST(Overflow, ASumEqualToTheLargestDoubleIsAValueOnEveryPath) {
  const coef_table t = largest_sum_table();
  static kostrel::core::prepared_table prepared;
  kostrel::core::prepare_table(t, prepared);
  auto expect_row = [](const double* egh, const char* what) {
    EXPECT_TRUE(same_bits(egh[0], 1.3407807929942596e+154)) << what << std::hexfloat << ": " << egh[0];
    for (std::size_t i = 1; i < kostrel::core::kGaussCount; ++i) EXPECT_TRUE(same_bits(egh[i], 0.0)) << what << i;
  };
  gauss_coefficients g;
  ASSERT_EQ(kostrel::core::compute_gauss_coefficients(1000.0, t, g), kostrel::core::math_status::ok);
  expect_row(g.egh, "one epoch");
  std::vector<double> times(70, 1000.0);
  for (std::size_t k = 0; k < times.size(); ++k) times[k] = 1000.0 + 0.5 * static_cast<double>(k % 9);
  for (kostrel::core::series_path path : {kostrel::core::series_path::fastest, kostrel::core::series_path::portable}) {
    const char* what = path == kostrel::core::series_path::fastest ? "fastest" : "portable";
    for (std::size_t n : {std::size_t{1}, times.size()}) {
      std::vector<double> gh(n * 9), egh(n * 9);
      kostrel::core::series_outcome r = series_by(path, times.data(), n, t, prepared, gh.data(), egh.data());
      ASSERT_EQ(r.status, kostrel::core::math_status::ok) << what << " " << n << " epochs, failed at " << r.failed_at;
      ASSERT_EQ(r.failed_at, n);
      for (std::size_t k = 0; k < n; ++k) expect_row(egh.data() + 9 * k, what);
    }
  }
}

// A table whose rows are all of the fast form, where the epochs of
// 1000..1005 AD fail (an error's sum, 10^600, exceeds the largest double)
// and all others succeed.
coef_table one_failing_pair_table() {
  coef_table t{};
  for (std::size_t i = 1; i <= kostrel::core::kEpochRows; ++i)
    for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j) t.row(i)[j] = 1.0 + static_cast<double>(j) / 64.0;
  for (std::size_t i : {201, 202}) {
    t.row(i)[1] = 1e150;
    t.row(i)[10] = 1e150;
  }
  return t;
}

TEST(Overflow, EverySlotOfABlockCounts) {
  // Blocks of 32 epochs: a failing epoch at the first and last slot of the
  // first block, at the first two of the second, at the last of the third,
  // and alone; the outcome names it on both paths, and every epoch before
  // it has its value.
  const coef_table t = one_failing_pair_table();
  static kostrel::core::prepared_table prepared;
  kostrel::core::prepare_table(t, prepared);
  ASSERT_TRUE(prepared.blends_fast[200]);
  gauss_coefficients ok_epoch;
  ASSERT_EQ(kostrel::core::compute_gauss_coefficients(500.0, t, ok_epoch), kostrel::core::math_status::ok);
  for (std::size_t n : {std::size_t{32}, std::size_t{96}})
    for (std::size_t failing : {0, 1, 30, 31, 32, 33, 63, 64, 95}) {
      if (failing >= n) continue;
      std::vector<double> times(n, 500.0);
      times[failing] = 1000.0 + static_cast<double>(failing) / 100.0;
      for (kostrel::core::series_path path : {kostrel::core::series_path::fastest, kostrel::core::series_path::portable}) {
        std::vector<double> gh(n * 9), egh(n * 9);
        kostrel::core::series_outcome r = series_by(path, times.data(), n, t, prepared, gh.data(), egh.data());
        EXPECT_EQ(r.failed_at, failing) << n << " epochs, path " << static_cast<int>(path);
        EXPECT_EQ(r.status, kostrel::core::math_status::overflow) << failing;
        for (std::size_t k = 0; k < failing; ++k)
          ASSERT_TRUE(same_bits(egh[9 * k + 1], ok_epoch.egh[1])) << failing << " at " << k;
      }
    }
}

TEST(Overflow, UnderflowNeverStopsTheRun) {
  coef_table t{};
  t.row(1)[0] = 1e-300;
  t.row(1)[2] = 1e-300;
  t.row(1)[12] = 1e-300;
  t.row(1)[10] = 1e-300;
  gauss_coefficients g;
  EXPECT_EQ(kostrel::core::compute_gauss_coefficients(0.0, t, g), kostrel::core::math_status::ok);
  EXPECT_TRUE(same_bits(g.gh[1], -0.0));
  EXPECT_EQ(g.egh[1], 0.0);
}

}  // namespace
