#include "series/epoch_column.h"

namespace kostrel::series {

std::string_view without_blanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

epoch_column find_epoch_column(const packed_fields& header, std::string_view column) {
  const std::string_view wanted = without_blanks(column);
  epoch_column found{epoch_column::fault::missing, 0};
  std::size_t k = 0;
  for (std::string_view n : header.all()) {
    if (without_blanks(n) == wanted) {
      if (found.what == epoch_column::fault::none) return {epoch_column::fault::twice, found.index};
      found = {epoch_column::fault::none, k};
    }
    ++k;
  }
  return found;
}

}  // namespace kostrel::series
