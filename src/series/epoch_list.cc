#include "series/epoch_list.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "series/epoch_text.h"
#include "series/input_text.h"
#include "series/series_errors.h"

namespace kostrel::series {

std::vector<double> epoch_range(double from, double to, double step) {
  // Each of the three is off from what was typed by half a unit in its
  // last place at most, and so n below by some units in the last place of
  // (|from| + |to|) / step, and the division by one of n's own: 8 of them
  // are taken as rounding, relative to those sizes, so that a step far
  // larger than the range is no whole step. The first epoch is always
  // `from`: `to` takes the place of a later one only.
  if (!(to >= from)) return {};
  const double n = (to - from) / step;
  const double whole = std::round(n);
  const double rounding = 8 * std::numeric_limits<double>::epsilon() * ((std::fabs(from) + std::fabs(to)) / step + n);
  const bool to_included = whole >= 1 && std::fabs(n - whole) <= rounding;
  const double last = to_included ? whole : std::floor(n);
  if (!(last < static_cast<double>(max_epochs))) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", step);
    throw too_many_epochs(step, max_epochs, text);
  }
  const auto count = static_cast<std::size_t>(last) + 1;
  std::vector<double> epochs;
  epochs.reserve(count);
  for (std::size_t k = 0; k < count; ++k) epochs.push_back(from + static_cast<double>(k) * step);
  if (to_included) epochs.back() = to;
  return epochs;
}

void epoch_lines::take(std::string_view text) {
  while (!text.empty()) {
    if (after_cr_ && text[0] == '\n') text.remove_prefix(1);  // the LF of a CR LF
    after_cr_ = false;
    std::size_t end = text.find_first_of("\r\n");
    std::string_view part = text.substr(0, end);
    if (line_.size() + part.size() > max_line_bytes)
      throw run_failure(where(), ": the line is longer than ", max_line_bytes, " bytes");
    line_.append(part);
    if (end == std::string_view::npos) return;
    after_cr_ = text[end] == '\r';
    end_line();
    text.remove_prefix(end + 1);
  }
}

std::vector<double> epoch_lines::finish() {
  if (!line_.empty()) end_line();
  return std::move(epochs_);
}

std::string epoch_lines::where() const { return kostrel::message(outside_name{name_}, ":", number_); }

void epoch_lines::end_line() {
  std::string_view text = std::string_view(line_).substr(0, line_.find('#'));
  if (text.find_first_not_of(" \t") != std::string_view::npos) {
    if (epochs_.size() == max_epochs) throw run_failure(where(), ": more than ", max_epochs, " epochs");
    epochs_.push_back(listed_epoch(text, where(), decimal_));
    lines_.push_back(number_);
  }
  line_.clear();
  ++number_;
}

std::vector<double> parse_epochs(std::string_view bytes, const std::string& name, char decimal) {
  epoch_lines lines(name, decimal);
  input_text text([&](std::string_view piece) { lines.take(piece); });
  if (text.take(bytes)) text.finish();
  return lines.finish();
}

}  // namespace kostrel::series
