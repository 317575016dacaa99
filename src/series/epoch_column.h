// Which column of a sample table's header holds the epochs, by one rule for
// kostrel-series and for the front ends that take a table of their own
// language (a data frame): each words the fault for its own input.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "series/packed_fields.h"

namespace kostrel::series {

// Where the epoch column `column` is among a header's names: the first name
// that is `column`'s with the blanks (space, tab) around both trimmed, and
// whether another name is it too (a table whose epoch column is named twice
// is refused). Front ends that take a table of their own language (a data
// frame) find its epoch column by this rule too.
struct column_place {
  std::optional<std::size_t> place;  // none: no such column
  bool twice = false;
};
column_place find_column(const packed_fields& header, std::string_view column);

// A name with the blanks (space, tab) around it taken off.
std::string_view without_blanks(std::string_view name);

}  // namespace kostrel::series
