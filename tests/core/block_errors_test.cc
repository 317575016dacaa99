// The two ways of computing a block's errors, the x87 unit's (on x86-64)
// and the portable one, against the exact reference on the same full
// blocks of rows of the fast form: short significands that meet the ties
// of every rounding, exponents at the edges of the fast form (2^±511),
// sums on either side of the largest double, the largest double itself.
#include "core/block_errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "core/fp_environment.h"
#include "core/portable_block_errors.h"
#include "core/x87_block_errors.h"
#include "support/exact_extended_reference.h"

namespace {

namespace exact = test_support::exact_extended;
using kostrel::core::fast_rows;
using kostrel::core::kGaussCount;
using kostrel::core::math_status;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A value of the fast form: 0, or of few significant bits (ties) or all
// 53, of an exponent that is model-like, near the fast form's edges, or
// such that the products lie near the largest double.
double fast_value(std::mt19937_64& rng, int centre) {
  if (rng() % 24 == 0) return rng() % 2 ? 0.0 : -0.0;
  int bits = rng() % 3 == 0 ? 53 : 1 + static_cast<int>(rng() % 36);
  auto k = static_cast<double>((rng() >> (64 - bits)) | 1);
  int e = centre + static_cast<int>(rng() % 9) - 4;
  switch (rng() % 80) {
    case 0: e = 510; break;
    case 1: e = -511 + bits - 1; break;
    case 2: e = static_cast<int>(rng() % 1020) - 510; break;
    default: break;
  }
  double v = std::ldexp(k, e - bits + 1);
  if (!(std::fabs(v) < 0x1p511) || (v != 0 && std::fabs(v) < 0x1p-511)) v = 1.0;
  return rng() % 2 ? -v : v;
}

// The two ways must give the reference's status for each row and its nine
// errors bit for bit where it is ok.
void expect_block_as_reference(const fast_rows& rows, const double* egh, const math_status* status,
                               const char* way, long& compared) {
  for (std::size_t k = 0; k < rows.count; ++k) {
    const double* c = rows.c[k];
    const std::size_t slot = rows.epoch[k];
    exact::result want[kGaussCount];
    bool overflow = false;
    for (std::size_t i = 0; i < kGaussCount; ++i) {
      want[i] = exact::error(c[i + 1], c[i + 11], c[0], c[10]);
      ASSERT_NE(want[i].what, exact::outcome::power_overflow);
      overflow |= want[i].what == exact::outcome::overflow;
    }
    ASSERT_EQ(status[slot], overflow ? math_status::overflow : math_status::ok) << way << " slot " << slot;
    if (overflow) continue;
    for (std::size_t i = 0; i < kGaussCount; ++i, ++compared)
      ASSERT_TRUE(same_bits(egh[slot * kGaussCount + i], want[i].egh))
          << way << std::hexfloat << " slot " << slot << " error " << i << ": u " << c[i + 1] << " eu "
          << c[i + 11] << " v " << c[0] << " ev " << c[10] << " gives " << egh[slot * kGaussCount + i]
          << ", expected " << want[i].egh;
  }
}

TEST(BlockErrors, BothWaysGiveTheExactBitsOnFullBlocks) {
  std::mt19937_64 rng(3232);
  long compared = 0, overflows = 0;
  for (int round = 0; round < 800; ++round) {
    fast_rows rows;
    rows.count = round % 5 == 0 ? 1 + rng() % kostrel::core::kEpochsPerBlock : kostrel::core::kEpochsPerBlock;
    // The rows at scattered slots now and then, as a block with epochs of
    // the general form among them has them.
    std::size_t slot = 0;
    for (std::size_t k = 0; k < rows.count; ++k) {
      // Centres of the exponents: model-like, or the four factors of a
      // product near 2^1024 (255 each), or near the fast form's bottom.
      static const int kCentres[] = {0, 0, 10, 255, 256, 254, -250, -500};
      int centre = kCentres[rng() % std::size(kCentres)];
      for (std::size_t j = 0; j < kostrel::core::kRowValues; ++j) rows.c[k][j] = fast_value(rng, centre);
      if (rng() % 50 == 0) {  // the row whose (0,0) sum is the largest double
        rows.c[k][0] = 9.9895953610111751e+145;
        rows.c[k][1] = 4.0740719526689717e+90;
        rows.c[k][10] = 3.2910091146424121e+63;
        rows.c[k][11] = 1.4142135623730951e+00;
      }
      rows.epoch[k] = slot;
      slot += rows.count < kostrel::core::kEpochsPerBlock && rng() % 2 ? 2 : 1;
      if (slot > kostrel::core::kEpochsPerBlock - (rows.count - k - 1)) slot = rows.epoch[k] + 1;
    }
    double egh[kostrel::core::kEpochsPerBlock * kGaussCount];
    math_status status[kostrel::core::kEpochsPerBlock];
    {
      kostrel::core::fp_environment_guard guard;
      kostrel::core::portable_block_errors(rows, egh, status);
    }
    expect_block_as_reference(rows, egh, status, "portable", compared);
    for (std::size_t k = 0; k < rows.count; ++k) overflows += status[rows.epoch[k]] == math_status::overflow;
#if KOSTREL_X87_PATH
    {
      kostrel::core::fp_environment_guard guard;
      kostrel::core::x87_block_errors(rows, egh, status);
    }
    expect_block_as_reference(rows, egh, status, "x87", compared);
#endif
    {
      kostrel::core::fp_environment_guard guard;
      kostrel::core::block_errors(rows, egh, status, kostrel::core::series_path::fastest);
    }
    expect_block_as_reference(rows, egh, status, "fastest", compared);
  }
  std::printf("errors compared: %ld; rows overflowing: %ld\n", compared, overflows);
  EXPECT_GT(overflows, 500);
}

#if KOSTREL_X87_PATH
TEST(BlockErrors, TheX87UnitPassesItsCheck) {
  // Natively on x86-64 the fastest way is the unit's (valgrind's unit
  // fails the check).
  kostrel::core::fp_environment_guard guard;
  EXPECT_TRUE(kostrel::core::x87_unit_is_exact());
}
#endif

}  // namespace
