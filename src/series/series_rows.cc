#include "series/series_rows.h"

#include <algorithm>
#include <string>

#include "series/block_pool.h"
#include "series/series_errors.h"

namespace kostrel::series {
namespace {

// The rows of `epochs` (from the series' `first` on) into `into` (as many),
// through the bulk evaluate.
void compute(const kostrel::table& t, std::span<const double> epochs, std::size_t first,
             std::span<kostrel::coefficients> into) {
  constexpr std::size_t k9 = kostrel::coefficient_count;
  std::vector<double> values(k9 * epochs.size()), errors(k9 * epochs.size());
  try {
    t.evaluate(epochs, values, errors, 1);
  } catch (const kostrel::epoch_error& e) {
    throw evaluation_failure(e, first + e.index());
  }
  for (std::size_t k = 0; k < epochs.size(); ++k) {
    kostrel::coefficients& c = into[k];
    c.epoch = epochs[k];
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(k9 * k), k9, c.values.begin());
    std::copy_n(errors.begin() + static_cast<std::ptrdiff_t>(k9 * k), k9, c.errors.begin());
  }
}

}  // namespace

std::span<const kostrel::coefficients> series_rows::block(std::size_t first, std::size_t last,
                                                          std::vector<kostrel::coefficients>& scratch) const {
  if (table_ == nullptr) return rows_.subspan(first, last - first);
  scratch.resize(last - first);
  compute(*table_, epochs_.subspan(first, last - first), first, scratch);
  return scratch;
}

void write_rows(const series_rows& rows, unsigned threads, output_stream& out, const row_text& text,
                const row_size& row_bytes) {
  rows_in_order(
      rows.size(), threads,
      [&](std::size_t first, std::size_t last, std::string& block_text) {
        std::vector<kostrel::coefficients> scratch;
        std::span<const kostrel::coefficients> block = rows.block(first, last, scratch);
        for (std::size_t k = first; k < last; ++k) text(block_text, k, block[k - first]);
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
  series_rows computed(t, epochs);
  rows_in_order(
      epochs.size(), threads,
      [&](std::size_t first, std::size_t last, std::string&) {
        std::vector<kostrel::coefficients> scratch;
        computed.block(first, last, scratch);
      },
      [](std::string&) {});
}

}  // namespace kostrel::series
