// The x86-64 x87 fast path (see x87_block_errors.h).
#include "core/x87_block_errors.h"

#if KOSTREL_X87_PATH

#include <cstdint>
#include <cstring>
#include <limits>

#include "core/fp_environment.h"
#include "core/portable_block_errors.h"

namespace kostrel::core {

// The x87 unit rounds each operation once to the precision its control
// word sets, with an exponent of 15 bits: with 64 bits a square of a
// double is square64; with 53 bits a product, a sum and a root are mul53,
// add53 and sqrt53; none meets a range limit for factors of the fast form.
// So the errors of the block are the squares of all their factors under
// the guard's control word (64 bits), then the products, sums and roots
// under one of 53 bits: two changes of the control word for the block, to
// 53 bits and back (each costs as much as many operations). The squares
// pass through the first change in memory, and every result through the
// second, so that no operation moves across them. A sum of 53 bits is
// beyond the largest double exactly where it exceeds the largest double
// itself, taken exactly as a long double.
void x87_block_errors(const fast_rows& rows, double* egh, math_status* status) {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  const auto precision53 = static_cast<std::uint16_t>((control & ~kX87PrecisionBits) | kX87Precision53);
  long double squares[kEpochsPerBlock][kRowValues];
  for (std::size_t k = 0; k < rows.count; ++k)
    for (std::size_t j = 0; j < kRowValues; ++j) {
      long double x = rows.c[k][j];
      squares[k][j] = x * x;
    }
  asm volatile("fldcw %1" : "+m"(squares) : "m"(precision53) : "memory");
  constexpr long double kLargest = std::numeric_limits<double>::max();  // exact
  for (std::size_t k = 0; k < rows.count; ++k) {
    const long double* sq = squares[k];
    double* e = egh + rows.epoch[k] * kGaussCount;
    bool ok = true;
    for (std::size_t i = 0; i < kGaussCount; ++i) {
      long double s = sq[coefficient_column(i)] * sq[kScaleErrorColumn] +
                      sq[error_column(coefficient_column(i))] * sq[kScaleColumn];
      ok &= s <= kLargest;
      e[i] = static_cast<double>(__builtin_sqrtl(s));  // exact: 53 bits
    }
    status[rows.epoch[k]] = ok ? math_status::ok : math_status::overflow;
  }
  asm volatile("fldcw %0" : : "m"(control) : "memory");
}

namespace {

// Rows whose errors an x87 unit computed with 64-bit doubles gets wrong:
// squares whose 64 bits keep what 53 drop ((1 + 2^-27)² and its
// neighbours), products far below the doubles' range (factors near
// 2^-300), and sums equal to and beyond the largest double.
void fill_check_rows(fast_rows& rows) {
  static const double kRows[][4] = {
      // c1 (scale), c11 (its error), coefficient, its error
      {1.0, 1.0 + 0x1p-27, 1.0 + 0x1p-27, 1.0},
      {1.0 + 0x1p-26, 0x1.8p-1, 1.0 + 0x1p-27, 0x1.fffffffffffffp-1},
      {0x1.23456789abcdfp-300, 0x1.fedcba9876543p-301, 0x1.5555555555555p-299, 0x1.3333333333333p-302},
      {9.9895953610111751e+145, 3.2910091146424121e+63, 4.0740719526689717e+90, 1.4142135623730951e+00},
  };
  rows.count = 0;
  for (const auto& r : kRows) {
    double* c = rows.c[rows.count];
    for (std::size_t j = 0; j < kRowValues; ++j) c[j] = 0.0;
    c[kScaleColumn] = r[0];
    c[kScaleErrorColumn] = r[1];
    for (std::size_t i = 1; i < kGaussCount; ++i) {
      c[coefficient_column(i)] = r[2] * static_cast<double>(i);
      c[error_column(coefficient_column(i))] = r[3] / static_cast<double>(i);
    }
    c[coefficient_column(0)] = r[2];
    c[error_column(coefficient_column(0))] = r[3];
    rows.epoch[rows.count] = rows.count;
    ++rows.count;
  }
}

}  // namespace

bool x87_unit_is_exact() {
  fast_rows rows;
  fill_check_rows(rows);
  double x87[kEpochsPerBlock * kGaussCount], portable[kEpochsPerBlock * kGaussCount];
  math_status x87_status[kEpochsPerBlock], portable_status[kEpochsPerBlock];
  x87_block_errors(rows, x87, x87_status);
  portable_block_errors(rows, portable, portable_status);
  for (std::size_t k = 0; k < rows.count; ++k) {
    if (x87_status[k] != portable_status[k]) return false;
    if (portable_status[k] == math_status::ok &&
        std::memcmp(x87 + k * kGaussCount, portable + k * kGaussCount, kGaussCount * sizeof(double)) != 0)
      return false;
  }
  return true;
}

}  // namespace kostrel::core

#endif
