// The page's calls into the library, through embind (module "kostrel"):
// the table in use (the bundled one, or a user's read by the library's
// reader), one epoch with the program's report, and a series over a range
// or a sample list with kostrel-series' CSV and JSON and the figure.
// Every call answers a JavaScript object: {ok: false, message} for a
// failure, the results otherwise; files come as Uint8Array, byte for byte.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bundled_table.h"
#include "series/csv_writer.h"
#include "epoch_answer.h"
#include "series/epoch_list.h"
#include "series/epoch_text.h"
#include "figure/svg_writer.h"
#include "series/input_text.h"
#include "series/json_writer.h"
#include "series/output_stream.h"
#include "series/sample_table.h"
#include "series/series_rows.h"
#include "series/series_errors.h"

namespace kostrel::web {
namespace {

using emscripten::val;

val failure(const std::string& message) {
  val r = val::object();
  r.set("ok", false);
  r.set("message", message);
  return r;
}

val success() {
  val r = val::object();
  r.set("ok", true);
  return r;
}

// A copy of the bytes, as a JavaScript Uint8Array of its own.
val bytes_of(std::string_view bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

std::string shortest(double x) {
  std::string s;
  append_shortest(s, x);
  return s;
}

val texts_of(const std::array<double, coefficient_count>& xs) {
  val a = val::array();
  for (double x : xs) a.call<void>("push", shortest(x));
  return a;
}

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view blanks = " \t\r\n";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// A number of the range's fields, by the series tool's rules for --from,
// --to and --step; throws series::usage_error naming the field.
double range_number(std::string_view field, std::string_view text, bool is_step) {
  text = trimmed(text);
  std::optional<double> x = series::epoch_number(text);
  std::string name(field);
  if (!x) throw series::usage_error(name, ": '", outside{text}, "' is not a number");
  if (is_step && !(*x > 0)) throw series::usage_error(name, ": ", outside{text}, " is not above 0");
  if (!is_step && !in_model(*x)) throw series::usage_error(name, ": ", outside{text}, " is outside 0..1900 AD");
  return *x;
}

// The rows shown on the page: the first of the series, each as its cells'
// texts (the sample's other fields, the epoch, the values, the errors).
constexpr std::size_t kShownRows = 200;

class page {
 public:
  page() : table_(parse_table(bundled_table_text(), default_table_name)), name_(default_table_name) {}

  // A user's table; on a failure the table in use stays.
  val use_table(const std::string& text, const std::string& name) {
    try {
      table_ = parse_table(text, name);
      name_ = name;
      return success();
    } catch (const error& e) {
      return failure(e.code() + ": " + e.what());
    }
  }

  // The bundled table again.
  void use_bundled() {
    table_ = parse_table(bundled_table_text(), default_table_name);
    name_ = default_table_name;
  }

  std::string table_name() const { return name_; }

  // One epoch typed as the program reads its answer.
  val evaluate(const std::string& text) {
    try {
      coefficients c = table_.evaluate(read_answer(text));
      val r = success();
      r.set("epoch", shortest(c.epoch));
      r.set("values", texts_of(c.values));
      r.set("errors", texts_of(c.errors));
      r.set("report", bytes_of(kostrel::report(c)));
      return r;
    } catch (const error& e) {
      return failure(e.code() + ": " + e.what());
    }
  }

  val series_range(const std::string& from, const std::string& to, const std::string& step) {
    try {
      double f = range_number("from", from, false), t = range_number("to", to, false);
      double s = range_number("step", step, true);
      if (f > t) throw series::usage_error("from " + std::string(trimmed(from)) + " is above to " +
                                           std::string(trimmed(to)));
      return series(series::epoch_range(f, t, s), nullptr, false);
    } catch (const std::exception& e) {
      return failure(e.what());
    }
  }

  // A sample list: with a column, a CSV table whose epochs are in that
  // column; without, an epochs list, one per line.
  val series_samples(const std::string& text, const std::string& name, const std::string& column) {
    try {
      if (column.empty()) return series(series::parse_epochs(text, name), nullptr, true);
      series::sample_table samples = series::parse_sample_table(series::decoded_text(text), name, column, 0);
      std::vector<double> epochs = std::move(samples.epochs);
      return series(epochs, &samples, true);
    } catch (const std::exception& e) {
      return failure(e.what());
    }
  }

 private:
  // `listed`: the epochs of a list, drawn as markers (samples); else a range.
  val series(const std::vector<double>& epochs, const series::sample_table* samples, bool listed) const {
    std::vector<coefficients> rows = series::evaluate_all(table_, epochs, 1);
    std::string csv, json;
    series::output_stream csv_out([&](std::string_view b) { csv.append(b); });
    series::output_options options;
    options.samples = samples;
    options.demonstration = table_.demonstration();
    series::write_csv(series::series_rows(rows), csv_out, options);
    csv_out.finish();
    series::output_stream json_out([&](std::string_view b) { json.append(b); });
    series::write_json(series::series_rows(rows), name_, json_out, options);
    json_out.finish();

    val r = success();
    r.set("count", static_cast<double>(rows.size()));
    r.set("csv", bytes_of(csv));
    r.set("json", bytes_of(json));
    figure::series drawn;  // as kostrel-series draws an .svg plot of the default size
    drawn.rows = rows;
    drawn.samples = listed;
    drawn.table_name = name_;
    drawn.demonstration = table_.demonstration();
    r.set("svg", figure::svg_figure(drawn));
    val names = val::array();
    if (samples != nullptr)
      for (std::string_view n : samples->names.all()) names.call<void>("push", valid_utf8(n));
    r.set("fields", names);
    val shown = val::array();
    for (std::size_t k = 0; k < std::min(kShownRows, rows.size()); ++k) {
      val row = val::array();
      if (samples != nullptr)
        for (std::string_view f : samples->row(k)) row.call<void>("push", valid_utf8(f));
      row.call<void>("push", shortest(rows[k].epoch));
      for (double x : rows[k].values) row.call<void>("push", shortest(x));
      for (double x : rows[k].errors) row.call<void>("push", shortest(x));
      shown.call<void>("push", row);
    }
    r.set("rows", shown);
    return r;
  }

  table table_;
  std::string name_;
};

std::string version_text() { return std::string(version()); }

val coefficient_name_list() {
  val a = val::array();
  for (std::string_view n : coefficient_names) a.call<void>("push", std::string(n));
  return a;
}

}  // namespace

EMSCRIPTEN_BINDINGS(kostrel) {
  emscripten::class_<page>("Page")
      .constructor<>()
      .function("useTable", &page::use_table)
      .function("useBundled", &page::use_bundled)
      .function("tableName", &page::table_name)
      .function("evaluate", &page::evaluate)
      .function("seriesRange", &page::series_range)
      .function("seriesSamples", &page::series_samples);
  emscripten::function("version", &version_text);
  emscripten::function("coefficientNames", &coefficient_name_list);
}

}  // namespace kostrel::web
