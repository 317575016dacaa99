#include "csv_writer.h"

#include "number_text.h"

namespace series {

namespace {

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

void write_csv(std::span<const kostrel::coefficients> rows, output_stream& out) {
  append_header(out.buffer());
  for (const kostrel::coefficients& c : rows) {
    append_row(out.buffer(), c);
    out.maybe_flush();
  }
}

}  // namespace series
