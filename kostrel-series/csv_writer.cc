#include "csv_writer.h"

#include "block_pool.h"
#include "field_names.h"
#include "number_text.h"
#include <kostrel/text.h>

namespace kostrel::series {

namespace {

// A field as RFC 4180 writes it: in quotes (each quote twice) where it
// holds a comma, a quote or a line end.
void append_field(std::string& s, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    s += field;
    return;
  }
  s += '"';
  for (char c : field) {
    if (c == '"') s += '"';
    s += c;
  }
  s += '"';
}

void append_fields(std::string& s, std::span<const std::string> fields) {
  for (const std::string& f : fields) {
    append_field(s, f);
    s += ',';
  }
}

void append_header(std::string& s) {
  s += "epoch";
  for (std::string_view name : kostrel::coefficient_names) (s += ',') += name;
  for (std::string_view name : kostrel::coefficient_names) (s += ",e_") += name;
  s += '\n';
}

void append_row(std::string& s, const kostrel::coefficients& c) {
  kostrel::append_shortest(s, c.epoch);
  for (double v : c.values) kostrel::append_shortest(s += ',', v);
  for (double e : c.errors) kostrel::append_shortest(s += ',', e);
  s += '\n';
}

}  // namespace

void write_csv(const series_rows& rows, output_stream& out, const sample_table* samples, unsigned threads) {
  const std::size_t width = samples != nullptr ? samples->names.size() : 0;
  if (samples != nullptr) append_fields(out.buffer(), output_field_names(samples->names));
  append_header(out.buffer());
  rows_in_order(
      rows.size(), threads,
      [&](std::size_t first, std::size_t last, std::string& text) {
        std::vector<kostrel::coefficients> scratch;
        std::span<const kostrel::coefficients> block = rows.block(first, last, scratch);
        for (std::size_t k = first; k < last; ++k) {
          if (samples != nullptr) append_fields(text, std::span(samples->fields).subspan(k * width, width));
          append_row(text, block[k - first]);
        }
      },
      [&](std::string& text) { out.write(text); });
}

}  // namespace kostrel::series
