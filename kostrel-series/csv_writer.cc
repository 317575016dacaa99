#include "csv_writer.h"

#include "number_text.h"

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

void write_csv(std::span<const kostrel::coefficients> rows, output_stream& out, const sample_table* samples) {
  const std::size_t width = samples != nullptr ? samples->names.size() : 0;
  if (samples != nullptr) append_fields(out.buffer(), samples->names);
  append_header(out.buffer());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (samples != nullptr) append_fields(out.buffer(), std::span(samples->fields).subspan(k * width, width));
    append_row(out.buffer(), rows[k]);
    out.maybe_flush();
  }
}

}  // namespace kostrel::series
