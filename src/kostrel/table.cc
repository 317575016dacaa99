#include "kostrel/table_data.h"

namespace kostrel {

const std::string& table::source() const noexcept { return data_->source; }

std::span<const double, row_values> table::row(std::size_t i) const {
  if (i < 1 || i > table_rows)
    throw error("E0002", "row " + std::to_string(i) + " is outside 1.." + std::to_string(table_rows));
  return std::span<const double, row_values>(data_->values.row(i), row_values);
}

std::span<const double, table_values> table::values() const noexcept {
  return std::span<const double, table_values>(data_->values.values, table_values);
}

static_assert(table_rows == model::kEpochRows && row_values == model::kRowValues);

}  // namespace kostrel
