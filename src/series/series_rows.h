// The rows of a series (an epoch with its coefficients and errors), a
// block at a time: held in memory (for a plot, which needs them all), or
// computed by the library's bulk evaluate as each block is written, so that
// a long series to standard output takes the memory of its blocks in
// flight only. Computed rows go rows_at_once at a time through arrays on
// the stack (about 20 KB each): no block allocates for them.
//
// write_rows: the text of every row, made by row_text(text, k, row k) in
//   blocks on `threads` threads (block_pool.h, with row_bytes(k) a bound on
//   row k's text), each block going to `out` in the rows' order.
// evaluate_all: every row, into memory, on `threads` threads.
// check_all: every row computed and dropped, on `threads` threads, so that
//   a failure of the computation is known before anything is written.
// A failure of the computation is an evaluation_failure (series_errors.h:
// the library's kostrel::error with the index of its epoch), the earliest
// one whatever the threads.
#pragma once

#include <kostrel/kostrel.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "series/block_pool.h"
#include "series/output_stream.h"

namespace kostrel::series {

inline constexpr std::size_t rows_at_once = 128;

class series_rows {
 public:
  series_rows(const kostrel::table& t, std::span<const double> epochs) : table_(&t), epochs_(epochs) {}
  explicit series_rows(std::span<const kostrel::coefficients> rows) : rows_(rows) {}

  std::size_t size() const { return table_ != nullptr ? epochs_.size() : rows_.size(); }

  // visit(k, row k) for the rows [first, last) in order: held ones in
  // place, others as they are computed.
  using row_visit = std::function<void(std::size_t, const kostrel::coefficients&)>;
  void each_row(std::size_t first, std::size_t last, const row_visit& visit) const;

 private:
  const kostrel::table* table_ = nullptr;
  std::span<const double> epochs_;
  std::span<const kostrel::coefficients> rows_;
};

using row_text = std::function<void(std::string&, std::size_t, const kostrel::coefficients&)>;
void write_rows(const series_rows& rows, unsigned threads, output_stream& out, const row_text& text,
                const row_size& row_bytes);

std::vector<kostrel::coefficients> evaluate_all(const kostrel::table& t, std::span<const double> epochs,
                                                unsigned threads);
void check_all(const kostrel::table& t, std::span<const double> epochs, unsigned threads);

}  // namespace kostrel::series
