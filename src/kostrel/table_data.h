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
  core::coef_table_type values{};
  core::prepared_table prepared{};  // made once the values are read
};

}  // namespace kostrel
