/*
 * Makes tables from numbers in memory and gives read access to them. make_table checks and copies
 * the values, prepare works out what depends on them, and only then does a table take the data
 * over; the accessors just read it.
 */
#include <cmath>
#include <memory>

#include "kostrel/message.h"
#include "core/fp_environment.h"
#include "kostrel/demonstration.h"
#include "kostrel/table_data.h"
#include <kostrel/text.h>

namespace kostrel {

// Needs d.values filled first, since both results are computed from it.
void prepare(table::data& d) {
  core::prepare_table(d.values, d.prepared);
  d.demonstration = detail::demonstration_values(std::span<const double, table_values>(d.values.values, table_values));
}

const std::string& table::source() const noexcept { return data_->source; }

bool table::demonstration() const noexcept { return data_->demonstration; }

// Rows count from 1, so 0 is refused like table_rows + 1. The span points into the table's data
// and copies nothing.
std::span<const double, row_values> table::row(std::size_t i) const {
  if (i < 1 || i > table_rows)
    throw error("E0002", "row " + std::to_string(i) + " is outside 1.." + std::to_string(table_rows));
  return std::span<const double, row_values>(data_->values.row(i), row_values);
}

std::span<const double, table_values> table::values() const noexcept {
  return std::span<const double, table_values>(data_->values.values, table_values);
}

table make_table(std::span<const double, table_values> values, std::string_view name) {
  core::fp_environment_guard guard;  // the checks leave the caller's exception flags as they were
  auto d = std::make_shared<table::data>();
  d->source = std::string(name);
  // Read once, checked, then kept: the caller's numbers may change later.
  for (std::size_t k = 0; k < table_values; ++k) {
    double x = values[k];
    if (!std::isfinite(x)) {
      std::string text;
      append_shortest(text, x);
      // k counts from 0 across the rows: k equal to row_values is row 2, column 1.
      throw error("E0004", message(outside_name{d->source}, ": row ", k / row_values + 1, ", column ",
                                   k % row_values + 1, " is not finite (", text, ")"));
    }
    d->values.values[k] = x;
  }
  prepare(*d);
  return table(std::move(d));
}

// The public sizes must equal the core's, because the spans above are laid straight over the
// core's storage.
static_assert(table_rows == core::kEpochRows && row_values == core::kRowValues);
static_assert(default_table_name == std::string_view(core::kTableFileName));

}  // namespace kostrel
