// A table's numbers as bytes, in the library's one byte layout
// (little_endian.h): what the Python module pickles.
#include <array>
#include <string>

#include "kostrel/kostrel.h"
#include "kostrel/little_endian.h"
#include "kostrel/message.h"

namespace kostrel {

std::string table::bytes() const {
  std::string out;
  out.reserve(table_byte_count);
  for (double x : values())
    for (unsigned char b : detail::little_endian_bytes(x)) out.push_back(static_cast<char>(b));
  return out;
}

table table_from_bytes(std::string_view bytes, std::string_view name) {
  if (bytes.size() != table_byte_count)
    throw error("E0005", message(outside_name{name}, ": a table is ", table_byte_count, " bytes, not ", bytes.size()));
  std::array<double, table_values> values;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t k = 0; k < table_values; ++k) values[k] = detail::from_little_endian_bytes(p + 8 * k);
  return make_table(values, name);
}

}  // namespace kostrel
