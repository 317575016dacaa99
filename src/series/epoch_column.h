// Which column of a sample table's header holds the epochs: the one whose
// name, blanks (space, tab) around it trimmed, is the asked name, blanks
// around it trimmed. None, or two, is a fault that each front end words
// for its own input (kostrel-series: "column 'age' appears twice").
#pragma once

#include <cstddef>
#include <string_view>

#include "series/packed_fields.h"

namespace kostrel::series {

struct epoch_column {
  enum class fault : unsigned char { none, missing, twice };
  fault what = fault::none;
  std::size_t index = 0;  // from 0, where found
};

epoch_column find_epoch_column(const packed_fields& header, std::string_view column);

// A name with the blanks (space, tab) around it taken off.
std::string_view without_blanks(std::string_view name);

}  // namespace kostrel::series
