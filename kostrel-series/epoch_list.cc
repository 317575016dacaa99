#include "epoch_list.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>


#include <cstdio>
#include <string_view>

#include "number_text.h"
#include "series_errors.h"

namespace kostrel::series {

std::vector<double> epoch_range(double from, double to, double step) {
  std::vector<double> epochs;
  for (std::size_t i = 0;; ++i) {
    double t = from + static_cast<double>(i) * step;
    if (t > to) break;
    // Reached with t still in range, so exactly max_epochs epochs pass and one more throws; a step
    // of 0 ends here too.
    if (epochs.size() == max_epochs) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", step);
      throw usage_error("--step ", text, " gives more than ", max_epochs, " epochs");
    }
    epochs.push_back(t);
  }
  return epochs;
}

namespace {

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view blanks = " \t\r\v\f";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

double epoch_of_line(std::string_view text, const std::string& where) {
  std::optional<double> t = epoch_number(text);
  if (!t) throw usage_error(where, "'", outside{text}, "' is not a number");
  if (!kostrel::in_model(*t)) throw usage_error(where, outside{text}, " is outside 0..1900 AD");
  return *t;
}

}  // namespace

void epoch_lines::take(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t lf = bytes.find('\n');
    std::string_view part = bytes.substr(0, lf);
    if (line_.size() + part.size() > max_line_bytes)
      throw run_failure(where(), "the line is longer than ", max_line_bytes, " bytes");
    line_.append(part);
    if (lf == std::string_view::npos) return;
    end_line();
    bytes.remove_prefix(lf + 1);
  }
}

std::vector<double> epoch_lines::finish() {
  if (!line_.empty()) end_line();
  return std::move(epochs_);
}

std::string epoch_lines::where() const { return kostrel::message(outside_name{name_}, ":", number_, ": "); }

void epoch_lines::end_line() {
  std::string_view text = line_;
  if (number_ == 1 && text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);  // a byte order mark
  text = trimmed(text.substr(0, text.find('#')));
  if (!text.empty()) {
    if (epochs_.size() == max_epochs)
      throw run_failure(where(), "more than ", max_epochs, " epochs");
    epochs_.push_back(epoch_of_line(text, where()));
  }
  line_.clear();
  ++number_;
}

std::vector<double> parse_epochs(std::string_view text, const std::string& name) {
  epoch_lines lines(name);
  lines.take(text);
  return lines.finish();
}

}  // namespace kostrel::series
