// The epochs to evaluate, in years AD, in the order given.
//
// epoch_range(from, to, step): from + k·step for k = 0, 1, ... while not
// above `to`, and `to` itself where (to - from) / step is a whole number
// but for rounding (within 8 units in the last place of (|from| + |to|) /
// step): a person who types 0, 0.3 and 0.1 means both ends, though 3 · 0.1
// is 0.30000000000000004. Each epoch is one multiplication and one
// addition in double, never an accumulated sum, so the 381st epoch of 0,
// 5, ... is exactly 1900.
//   (0, 1900, 5) -> 0, 5, ..., 1900 (381 epochs)
//   (1000, 1010, 4) -> 1000, 1004, 1008
//   (0, 0.3, 0.1) -> 0, 0.1, 0.2, 0.3
//   (0.1, 0.35, 0.1) -> 0.1, 0.2, 0.30000000000000004
//   (7, 7, 1) -> 7
// More than max_epochs is a too_many_epochs (series_errors.h; the table of
// a tiny step would not fit in memory: list the epochs instead). A `from`
// above `to` gives none.
//
// An epochs list (parse_epochs over bytes in memory; epoch_lines fed its
// text piece by piece, as read_epochs reads a handle, input_file.h): one
// number per line, in years AD, the bytes taken as text by input_text (a
// byte order mark, UTF-16, Ctrl+Z). Lines end with LF, CR LF or CR; lines
// that are empty or blank, and lines whose first non-blank is '#', are
// skipped; a '#' after the number starts a comment. Each number is read by
// listed_epoch (epoch_text.h) with the decimal mark given ('.' or ','): a
// refused one is an epoch_error (a run_failure: status 1)
// naming `name` and the line (from 1): "ages.txt:3: 'abc' is not a number".
// Memory stays bounded whatever comes in: a line of more than
// max_line_bytes, or more than max_epochs epochs, is a run_failure naming
// the line ("ages.txt:2: the line is longer than 4096 bytes"), raised as
// soon as it is seen.
#pragma once

#include <kostrel/limits.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>


namespace kostrel::series {


std::vector<double> epoch_range(double from, double to, double step);

// The lines of an epochs list: take() its text as it comes, then finish()
// for the epochs.
class epoch_lines {
 public:
  explicit epoch_lines(const std::string& name, char decimal = '.') : name_(name), decimal_(decimal) {}
  void take(std::string_view text);
  std::vector<double> finish();
  // The line (from 1) of each epoch, after finish().
  std::vector<std::size_t> lines() { return std::move(lines_); }

 private:
  std::string where() const;
  void end_line();

  const std::string name_;
  char decimal_;
  std::string line_;
  bool after_cr_ = false;
  std::size_t number_ = 1;
  std::vector<double> epochs_;
  std::vector<std::size_t> lines_;
};

std::vector<double> parse_epochs(std::string_view bytes, const std::string& name, char decimal = '.');

}  // namespace kostrel::series
