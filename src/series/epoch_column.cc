#include "series/epoch_column.h"

namespace kostrel::series {

std::string_view without_blanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

column_place find_column(const packed_fields& header, std::string_view column) {
  column_place found;
  std::size_t k = 0;
  for (std::string_view n : header.all()) {
    if (without_blanks(n) == without_blanks(column)) {
      if (found.place) {
        found.twice = true;
        return found;
      }
      found.place = k;
    }
    ++k;
  }
  return found;
}

}  // namespace kostrel::series
