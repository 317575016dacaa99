#include "series/json_writer.h"

#include <kostrel/text.h>

#include <cstdio>

#include "series/epoch_text.h"
#include "series/field_names.h"

namespace kostrel::series {

namespace {

// A JSON string: quotes, backslashes and control characters escaped, bytes
// that are not UTF-8 as U+FFFD, other characters as they are.
void append_string(std::string& s, std::string_view text) {
  s += '"';
  for (char ch : kostrel::valid_utf8(text)) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      (s += '\\') += ch;
    } else if (u < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      s += esc;
    } else {
      s += ch;
    }
  }
  s += '"';
}

void append_numbers(std::string& s, const std::array<double, kostrel::coefficient_count>& xs) {
  s += '[';
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i > 0) s += ", ";
    kostrel::append_shortest(s, xs[i]);
  }
  s += ']';
}

void append_head(std::string& s, std::string_view table_path, bool demonstration) {
  s += "{\n  \"model\": \"KOSTREL.J-41\",\n  \"table\": ";
  append_string(s, table_path);
  if (demonstration) {
    s += ",\n  \"note\": ";
    append_string(s, demonstration_note);
  }
  s += ",\n  \"units\": {\"epoch\": \"years AD\", \"values\": \"nT\", \"errors\": \"nT, 95%\"},\n";
  s += "  \"coefficients\": [";
  for (std::size_t i = 0; i < kostrel::coefficient_names.size(); ++i) {
    if (i > 0) s += ", ";
    append_string(s, kostrel::coefficient_names[i]);
  }
  s += "],\n  \"series\": [";
}

void append_entry(std::string& s, const kostrel::coefficients& c, const sample_table* samples,
                  const field_names* names, std::size_t k) {
  s += '{';
  if (samples != nullptr) {
    s += "\"fields\": {";
    packed_fields::range fields = samples->row(k);
    auto field = fields.begin();
    for (const std::string& name : *names) {
      if (field != fields.begin()) s += ", ";
      append_string(s, name);
      s += ": ";
      append_string(s, *field);
      ++field;
    }
    s += "}, ";
  }
  s += "\"epoch\": ";
  kostrel::append_shortest(s, c.epoch);
  s += ", \"values\": ";
  append_numbers(s, c.values);
  s += ", \"errors\": ";
  append_numbers(s, c.errors);
  s += '}';
}

}  // namespace

void write_json(const series_rows& rows, std::string_view table_path, output_stream& out,
                const output_options& o) {
  const sample_table* samples = o.samples;
  const std::optional<field_names> names =
      samples != nullptr ? std::optional<field_names>(samples->names) : std::nullopt;
  append_head(out.buffer(), table_path, o.demonstration);
  write_rows(
      rows, o.threads, out,
      [&](std::string& text, std::size_t k, const kostrel::coefficients& c) {
        text += k == 0 ? "\n    " : ",\n    ";
        append_entry(text, c, samples, names ? &*names : nullptr, k);
      },
      [&](std::size_t k) {
        // The numbers (the shortest texts of 19 doubles and their keys), and
        // each field's name (numbered, as field_names.h says) and text,
        // escaped (at most 6 bytes for a byte), in quotes.
        constexpr std::size_t numbers = 19 * 26 + 80;
        return samples == nullptr ? numbers
                                  : numbers + 6 * (samples->names.bytes() + samples->row_bytes(k)) +
                                        32 * samples->names.size();
      });
  out.buffer() += rows.size() == 0 ? "]\n}\n" : "\n  ]\n}\n";
}

}  // namespace kostrel::series
