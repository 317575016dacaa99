// What a kostrel::table holds: its source's name and the 7620 numbers in
// the program's own table layout, read once and never changed.
#pragma once

#include <string>

#include "kostrel/kostrel.h"
#include "core/coef_table.h"
#include "core/gauss_coefficients.h"

namespace kostrel {

struct table::data {
  std::string source;
  core::coef_table values{};
  core::prepared_table prepared{};  // made once the values are read
  bool demonstration = false;        // the bundled table's values
};

// What is worked out once from the values, when the table is made.
void prepare(table::data& d);

}  // namespace kostrel
