// libFuzzer target: any bytes as a sample table (CSV with a header row).
// The parser must not crash, hang or overrun; it either refuses the text
// with a run_failure, or gives a table whose fields fill its rows exactly
// and whose epochs lie in the model. The table, written back with the CSV
// writer's quoting and commas, must read back to the same names and fields.
// The first byte chooses the separator (0: found in the header) and the
// decimal mark ('.' or ',').
#include <kostrel/kostrel.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "series/csv_writer.h"
#include "series/sample_table.h"
#include "series/series_errors.h"

namespace {

using kostrel::series::append_field;  // the CSV writer's own

// The table written back: "age" first, its epochs as the digits of their
// row (any number in the model reads back; the epochs are compared by count).
std::string written_back(const kostrel::series::sample_table& t) {
  std::string s = "age";
  for (std::string_view n : t.names.all()) {
    s += ',';
    append_field(s, n);
  }
  s += '\n';
  for (std::size_t k = 0; k < t.epochs.size(); ++k) {
    s += std::to_string(k % 1000);
    for (std::string_view f : t.row(k)) {
      s += ',';
      append_field(s, f);
    }
    s += '\n';
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr char kSeparators[4] = {0, ',', ';', '\t'};
  char separator = kSeparators[data[0] % 4];
  const char decimal = (data[0] & 4) != 0 ? ',' : '.';
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  kostrel::series::sample_table t;
  try {
    t = kostrel::series::parse_sample_table(text, "f.csv", "age", separator, decimal);
  } catch (const kostrel::series::run_failure&) {
    return 0;
  }
  if (t.fields.size() != t.epochs.size() * t.names.size() || t.row_at.size() != t.epochs.size() ||
      t.lines.size() != t.epochs.size())
    std::abort();
  for (double e : t.epochs)
    if (!kostrel::in_model(e)) std::abort();
  kostrel::series::sample_table again;
  try {
    again = kostrel::series::parse_sample_table(written_back(t), "g.csv", "age", ',');
  } catch (const kostrel::series::run_failure&) {
    std::abort();
  }
  if (again.names != t.names || again.fields != t.fields || again.epochs.size() != t.epochs.size()) std::abort();
  return 0;
}
