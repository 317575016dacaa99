#include "series/series_rows.h"

#include <algorithm>
#include <array>
#include <string>

#include "series/block_pool.h"
#include "series/series_errors.h"

namespace kostrel::series {
namespace {

// The rows of `epochs` (from the series' `first` on) into `into` (as many),
// through the bulk evaluate: rows_at_once at a time, through arrays of the
// caller's, so that no block of rows allocates.
void compute(const kostrel::table& t, std::span<const double> epochs, std::size_t first,
             std::span<kostrel::coefficients> into) {
  constexpr std::size_t k9 = kostrel::coefficient_count;
  std::array<double, k9 * rows_at_once> values, errors;
  for (std::size_t begin = 0; begin < epochs.size(); begin += rows_at_once) {
    const std::size_t n = std::min(rows_at_once, epochs.size() - begin);
    const std::span<const double> part = epochs.subspan(begin, n);
    try {
      t.evaluate(part, std::span(values).first(k9 * n), std::span(errors).first(k9 * n), 1);
    } catch (const kostrel::epoch_error& e) {
      throw evaluation_failure(e, first + begin + e.index());
    }
    for (std::size_t k = 0; k < n; ++k) {
      kostrel::coefficients& c = into[begin + k];
      c.epoch = part[k];
      std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(k9 * k), k9, c.values.begin());
      std::copy_n(errors.begin() + static_cast<std::ptrdiff_t>(k9 * k), k9, c.errors.begin());
    }
  }
}

}  // namespace

void series_rows::each_row(std::size_t first, std::size_t last, const row_visit& visit) const {
  if (table_ == nullptr) {
    for (std::size_t k = first; k < last; ++k) visit(k, rows_[k]);
    return;
  }
  std::array<kostrel::coefficients, rows_at_once> part;
  for (std::size_t begin = first; begin < last; begin += rows_at_once) {
    const std::size_t n = std::min(rows_at_once, last - begin);
    compute(*table_, epochs_.subspan(begin, n), begin, std::span(part).first(n));
    for (std::size_t k = 0; k < n; ++k) visit(begin + k, part[k]);
  }
}

void write_rows(const series_rows& rows, unsigned threads, output_stream& out, const row_text& text,
                const row_size& row_bytes) {
  rows_in_order(
      rows.size(), threads,
      [&](std::size_t first, std::size_t last, std::string& block_text) {
        rows.each_row(first, last,
                      [&](std::size_t k, const kostrel::coefficients& c) { text(block_text, k, c); });
      },
      [&](std::string& block_text) { out.write(block_text); }, row_bytes);
}

std::vector<kostrel::coefficients> evaluate_all(const kostrel::table& t, std::span<const double> epochs,
                                                unsigned threads) {
  std::vector<kostrel::coefficients> rows(epochs.size());
  rows_in_order(
      epochs.size(), threads,
      [&](std::size_t first, std::size_t last, std::string&) {
        compute(t, epochs.subspan(first, last - first), first, std::span(rows).subspan(first, last - first));
      },
      [](std::string&) {});
  return rows;
}

void check_all(const kostrel::table& t, std::span<const double> epochs, unsigned threads) {
  rows_in_order(
      epochs.size(), threads,
      [&](std::size_t first, std::size_t last, std::string&) {
        std::array<kostrel::coefficients, rows_at_once> part;
        for (std::size_t begin = first; begin < last; begin += rows_at_once) {
          const std::size_t n = std::min(rows_at_once, last - begin);
          compute(t, epochs.subspan(begin, n), begin, std::span(part).first(n));
        }
      },
      [](std::string&) {});
}

}  // namespace kostrel::series
