// The extended arithmetic on its own, with operands of every significand
// (64 bits, not only the 53 the error formula hands on) and exponents far
// outside the doubles, against the exact reference; and the edges of the
// double range.
#include "core/extended_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "support/exact_extended_reference.h"

namespace {

using kostrel::core::extended;
namespace exact = test_support::exact_extended;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void set_exact(mpq_t out, extended v) {
  mpz_t m;
  mpz_init(m);
  mpz_import(m, 1, 1, sizeof v.significand, 0, 0, &v.significand);
  mpq_set_z(out, m);
  mpz_clear(m);
  long e = v.exponent - 63L;
  if (e >= 0) mpq_mul_2exp(out, out, static_cast<mp_bitcnt_t>(e));
  else mpq_div_2exp(out, out, static_cast<mp_bitcnt_t>(-e));
}

// The value is the reference's, and the significand is 0 or has bit 63 set.
::testing::AssertionResult equals(extended got, const mpq_t want) {
  if (got.significand != 0 && (got.significand >> 63) == 0)
    return ::testing::AssertionFailure() << "significand not normalised: " << got.significand;
  exact::mpq g;
  set_exact(g.v, got);
  if (mpq_equal(g.v, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "got 0x" << got.significand << std::dec << " · 2^("
                                       << got.exponent << " - 63)";
}

// A 64-bit significand, sometimes one of 53 bits, sometimes with few bits
// set or all set, to land on ties and carries.
extended random_extended(std::mt19937_64& rng, int lo, int hi) {
  std::uint64_t m = rng() | (std::uint64_t{1} << 63);
  switch (rng() % 6) {
    case 0: m &= ~std::uint64_t{0} << 11; break;
    case 1: m &= ~std::uint64_t{0} << (63 - rng() % 64); break;
    case 2: m |= ~std::uint64_t{0} >> (rng() % 64); break;
    default: break;
  }
  return {m, lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1))};
}

double random_double(std::mt19937_64& rng) {
  std::uint64_t bits = rng() & ~(std::uint64_t{0x7ff} << 52);
  std::uint64_t biased = rng() % 2047;  // 0 (subnormal) .. 2046, never inf or NaN
  if (rng() % 4 == 0) bits &= ~std::uint64_t{0} << (52 - rng() % 53);
  return std::bit_cast<double>(bits | (biased << 52));
}

constexpr int kCases = 200000;
// The significand of the largest double.
constexpr std::uint64_t kTop53 = ((std::uint64_t{1} << 53) - 1) << 11;

TEST(ExtendedArithmetic, ProductsSumsAndRootsAreRoundedOnceTo53Bits) {
  std::mt19937_64 rng(1840);
  exact::mpq a, b, want;
  for (int n = 0; n < kCases; ++n) {
    extended x = random_extended(rng, -2200, 2100);
    extended y = random_extended(rng, -2200, 2100);
    set_exact(a.v, x);
    set_exact(b.v, y);
    mpq_mul(want.v, a.v, b.v);
    exact::round_bits(want.v, want.v, 53);
    ASSERT_TRUE(equals(kostrel::core::mul53(x, y), want.v)) << "product, case " << n;

    // Exponents close enough for the smaller to reach the rounding, and
    // now and then far apart.
    extended z = y;
    z.exponent = x.exponent - static_cast<int>(rng() % (rng() % 8 == 0 ? 400 : 80));
    if (rng() % 2 != 0) std::swap(x, z);
    set_exact(a.v, x);
    set_exact(b.v, z);
    mpq_add(want.v, a.v, b.v);
    exact::round_bits(want.v, want.v, 53);
    ASSERT_TRUE(equals(kostrel::core::add53(x, z), want.v)) << "sum, case " << n;

    set_exact(a.v, x);
    exact::root53(want.v, a.v);
    ASSERT_TRUE(equals(kostrel::core::sqrt53(x), want.v)) << "root, case " << n;

    // The root of a sum, as the error formula takes it: 53 bits in.
    extended s = kostrel::core::add53(x, z);
    set_exact(a.v, s);
    exact::root53(want.v, a.v);
    ASSERT_TRUE(equals(kostrel::core::sqrt53(s), want.v)) << "root of a sum, case " << n;
  }
}

TEST(ExtendedArithmetic, ZerosPassThrough) {
  extended zero{}, one{std::uint64_t{1} << 63, 0};
  exact::mpq want;
  mpq_set_ui(want.v, 1, 1);
  EXPECT_TRUE(equals(kostrel::core::add53(zero, one), want.v));
  EXPECT_TRUE(equals(kostrel::core::add53(one, zero), want.v));
  mpq_set_ui(want.v, 0, 1);
  EXPECT_TRUE(equals(kostrel::core::add53(zero, zero), want.v));
  EXPECT_TRUE(equals(kostrel::core::mul53(zero, one), want.v));
  EXPECT_TRUE(equals(kostrel::core::mul53(one, zero), want.v));
  EXPECT_TRUE(equals(kostrel::core::sqrt53(zero), want.v));
  EXPECT_TRUE(equals(kostrel::core::square64(-0.0), want.v));
  EXPECT_TRUE(same_bits(kostrel::core::to_double(zero), 0.0));
}

TEST(ExtendedArithmetic, SquaresKeep64BitsOrTheNearestDouble) {
  std::mt19937_64 rng(1841);
  exact::mpq want;
  for (int n = 0; n < kCases; ++n) {
    double x = random_double(rng);
    mpq_set_d(want.v, x);
    mpq_mul(want.v, want.v, want.v);
    if (mpq_sgn(want.v) == 0) continue;
    exact::mpq nearest;
    exact::round_bits(nearest.v, want.v, 64);
    ASSERT_TRUE(equals(kostrel::core::square64(x), nearest.v)) << std::hexfloat << x;
    if (std::fabs(x) >= 0x1p512) continue;  // beyond the doubles: no nearest double
    double d = exact::nearest_double(want.v);
    ASSERT_TRUE(same_bits(kostrel::core::to_double(kostrel::core::square_as_double(x)), d))
        << std::hexfloat << x;
  }
}

TEST(ExtendedArithmetic, StoringRoundsToTheNearestDouble) {
  std::mt19937_64 rng(1842);
  exact::mpq v;
  for (int n = 0; n < kCases; ++n) {
    // From below half the smallest subnormal up to the largest double.
    extended x = random_extended(rng, -1077, 1023);
    if (x.exponent == 1023) x.significand = std::min(x.significand, kTop53);
    set_exact(v.v, x);
    ASSERT_TRUE(same_bits(kostrel::core::to_double(x), exact::nearest_double(v.v)))
        << std::hex << x.significand << std::dec << " · 2^(" << x.exponent << " - 63)";
  }
}

TEST(ExtendedArithmetic, EdgesOfTheDoubleRange) {
  struct edge_case {
    const char* what;
    extended v;
    bool above, below;
    double stored;  // NaN: not stored (beyond the doubles)
  } const cases[] = {
      {"the largest double", {kTop53, 1023}, false, false, std::numeric_limits<double>::max()},
      {"just above it", {kTop53 + 1, 1023}, true, false, NAN},
      {"2^1024", {std::uint64_t{1} << 63, 1024}, true, false, NAN},
      {"the smallest normal double", {std::uint64_t{1} << 63, -1022}, false, false, 0x1p-1022},
      {"just below it", {~std::uint64_t{0}, -1023}, false, true, 0x1p-1022},
      {"the smallest subnormal", {std::uint64_t{1} << 63, -1074}, false, true, 0x1p-1074},
      {"half of it, a tie to 0", {std::uint64_t{1} << 63, -1075}, false, true, 0.0},
      {"just above the half", {(std::uint64_t{1} << 63) + 1, -1075}, false, true, 0x1p-1074},
      {"1.5 units, a tie to 2", {std::uint64_t{3} << 62, -1074}, false, true, 0x1p-1073},
      {"zero", {0, 0}, false, false, 0.0},
  };
  for (const edge_case& c : cases) {
    EXPECT_EQ(kostrel::core::above_double_range(c.v), c.above) << c.what;
    EXPECT_EQ(kostrel::core::below_normal_range(c.v), c.below) << c.what;
    if (!std::isnan(c.stored)) {
      EXPECT_TRUE(same_bits(kostrel::core::to_double(c.v), c.stored)) << c.what;
    }
  }
}

}  // namespace
