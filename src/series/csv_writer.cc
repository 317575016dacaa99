#include "series/csv_writer.h"

#include <kostrel/text.h>

#include "core/fixed_field.h"
#include "series/epoch_text.h"
#include "series/field_names.h"

namespace kostrel::series {

void append_field(std::string& s, std::string_view field, char separator) {
  if (field.find_first_of(",\"\r\n#") == std::string_view::npos && field.find(separator) == std::string_view::npos) {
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

namespace {

// The columns' separator: ';' where the numbers have decimal commas.
char separator_for(char decimal) { return decimal == ',' ? ';' : ','; }

template <class Fields>
void append_fields(std::string& s, const Fields& fields, char separator) {
  for (std::string_view f : fields) {
    append_field(s, f, separator);
    s += separator;
  }
}

void append_header(std::string& s, char separator) {
  s += "epoch";
  for (std::string_view name : kostrel::coefficient_names) (s += separator) += name;
  for (std::string_view name : kostrel::coefficient_names) ((s += separator) += "e_") += name;
  s += '\n';
}

// The number's point from `at` on as a decimal comma.
void with_decimal(std::string& s, std::size_t at, char decimal) {
  if (decimal == '.') return;
  if (std::size_t point = s.find('.', at); point != std::string::npos) s[point] = decimal;
}

// A value or an error (finite: the library's evaluate throws where a
// result would not be): the shortest text, or the report's field with
// `decimals` places, unpadded, with a 0 before a point that would lead
// (".5000" is "0.5000") and without a point that would end it ("3." is
// "3").
void append_value(std::string& s, double x, std::optional<int> decimals) {
  if (!decimals) return kostrel::append_shortest(s, x);
  const std::size_t at = s.size();
  core::append_fixed(s, x, *decimals);
  const std::size_t point = s[at] == '-' ? at + 1 : at;
  if (s[point] == '.') s.insert(point, 1, '0');
  if (s.back() == '.') s.pop_back();
}

void append_row(std::string& s, const kostrel::coefficients& c, std::optional<int> decimals, char decimal) {
  const char separator = separator_for(decimal);
  std::size_t at = s.size();
  kostrel::append_shortest(s, c.epoch);
  with_decimal(s, at, decimal);
  for (double v : c.values) {
    at = (s += separator).size();
    append_value(s, v, decimals);
    with_decimal(s, at, decimal);
  }
  for (double e : c.errors) {
    at = (s += separator).size();
    append_value(s, e, decimals);
    with_decimal(s, at, decimal);
  }
  s += '\n';
}

}  // namespace

void write_csv(const series_rows& rows, output_stream& out, const output_options& o) {
  const sample_table* samples = o.samples;
  const char separator = separator_for(o.decimal);
  if (o.demonstration) ((out.buffer() += "# ") += demonstration_note) += '\n';
  if (samples != nullptr) {
    for (const std::string& name : field_names(samples->names)) {
      append_field(out.buffer(), name, separator);
      out.buffer() += separator;
      out.maybe_flush();
    }
  }
  append_header(out.buffer(), separator);
  write_rows(
      rows, o.threads, out,
      [&](std::string& text, std::size_t k, const kostrel::coefficients& c) {
        if (samples != nullptr) append_fields(text, samples->row(k), separator);
        append_row(text, c, o.decimals, o.decimal);
      },
      [&](std::size_t k) {
        // The numbers (the shortest texts of 19 doubles, or up to 309
        // digits and 16 places each), and each field quoted, its quotes
        // twice, and its separator.
        const std::size_t numbers = o.decimals ? 19 * 330 : 19 * 25;
        return samples == nullptr ? numbers : numbers + 2 * samples->row_bytes(k) + 3 * samples->names.size();
      });
}

}  // namespace kostrel::series
