#include "epoch_list.h"

#include <kostrel/kostrel.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "number_text.h"
#include "series_errors.h"

namespace series {

std::vector<double> epoch_range(double from, double to, double step) {
  std::vector<double> epochs;
  for (std::size_t i = 0;; ++i) {
    double t = from + static_cast<double>(i) * step;
    if (t > to) break;
    if (epochs.size() == max_epochs) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", step);
      throw usage_error(std::string("--step ") + text + " gives more than " + std::to_string(max_epochs) +
                        " epochs");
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
  std::optional<double> t = parse_number(text);
  if (!t) throw usage_error(where + "'" + std::string(text) + "' is not a number");
  if (*t < kostrel::first_epoch || *t > kostrel::last_epoch)
    throw usage_error(where + std::string(text) + " is outside 0..1900 AD");
  return *t;
}

}  // namespace

std::vector<double> read_epochs(std::istream& in, const std::string& name) {
  std::vector<double> epochs;
  std::string line;
  errno = 0;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    std::string_view text = trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    epochs.push_back(epoch_of_line(text, name + ":" + std::to_string(number) + ": "));
  }
  if (in.bad()) throw run_failure(name + ": " + std::strerror(errno != 0 ? errno : EIO));
  return epochs;
}

}  // namespace series
