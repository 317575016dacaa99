// What the CSV and the JSON writers are told beside the rows.
//
// demonstration: the table is the bundled made-up one
// (kostrel::table::demonstration()); the outputs then say so, in the
// words of demonstration_note: the CSV in a comment line above its header
// ("# " and the note), the JSON in a "note" after "table". The note holds
// no comma, semicolon, tab or quote, so that a spreadsheet shows the comment
// line as one cell, whatever its separator.
#pragma once

#include <optional>
#include <string_view>

#include "series/sample_table.h"

namespace kostrel::series {

inline constexpr std::string_view demonstration_note =
    "demonstration table: made-up values for trying the software (not the model KOSTREL.J-41)";

struct output_options {
  const sample_table* samples = nullptr;  // its fields in front of each row
  unsigned threads = 1;                   // formatting on as many threads
  std::optional<int> decimals;            // CSV only: the report's rounding to as many places
  bool demonstration = false;
  char decimal = '.';                     // CSV only: ',' writes decimal commas, and ';' between columns
};

}  // namespace kostrel::series
