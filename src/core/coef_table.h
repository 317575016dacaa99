// The model's coefficient table: 381 five-year epochs of 20 numbers, as the
// program reads it from "SCH_coeff_J-41.inp" and the library from any file
// or text.
//
// Row i (1-based) belongs to the epoch 5·(i−1) AD: row 1 is 0 AD, row 301
// is 1500 AD, row 381 is 1900 AD. Columns (1-based): 1 the scale
// coefficient (nT), 2..10 the normalised coefficients (0,0), (1,0)g,
// (1,1)g, (1,1)h, (2,0)g, (2,1)g, (2,1)h, (2,2)g, (2,2)h, 11..20 the 95%
// errors of columns 1..10.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kostrel::core {

constexpr std::size_t kEpochRows = 381;
constexpr std::size_t kRowValues = 20;
constexpr const char* kTableFileName = "SCH_coeff_J-41.inp";

// The epochs the table covers, years AD, both ends included: row 1 is
// kFirstEpoch, row 381 kLastEpoch. Not a number is outside. The test is on
// the bits, so that it raises no floating-point flag whatever the epoch
// (an ordered comparison with a NaN raises "invalid"): a double lies in
// [+0, kLastEpoch] exactly where its bits, as an unsigned integer, are at
// most kLastEpoch's (the positive doubles are ordered as their bits), and
// -0 is the one other double of the range.
constexpr double kFirstEpoch = 0.0;
constexpr double kLastEpoch = 1900.0;
static_assert(kFirstEpoch == 0.0);
constexpr bool in_model(double time) {
  const auto bits = std::bit_cast<std::uint64_t>(time);
  return bits <= std::bit_cast<std::uint64_t>(kLastEpoch) || bits == std::uint64_t{1} << 63;
}

// The columns of an epoch_row, from 0: the scale coefficient c1 (nT) and
// its error c11; the normalised coefficient of gh[i] (report order, i from
// 0) and its error column, ten columns further on.
constexpr std::size_t kScaleColumn = 0;
constexpr std::size_t kScaleErrorColumn = 10;
constexpr std::size_t coefficient_column(std::size_t i) { return i + 1; }
constexpr std::size_t error_column(std::size_t column) { return column + 10; }

// The table as one run of doubles in row order, as the file holds them;
// row(i) is the `epoch_row` of row i, 20 values.
struct coef_table {
  double values[kEpochRows * kRowValues];
  const double* row(std::size_t i) const { return values + (i - 1) * kRowValues; }
  double* row(std::size_t i) { return values + (i - 1) * kRowValues; }
};

}  // namespace kostrel::core
