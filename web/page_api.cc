// The page's calls into the libraries, through embind (module "kostrel").
//
// Page, on the page's own thread: the table in use (the bundled one, or a
// user's read by the library's reader) and one epoch with the program's
// report. SeriesJob, in the page's workers: a series over a range or a
// sample list, for the table that the Page holds (given as its bytes), with
// kostrel-series' CSV (in one worker) and JSON with the figure and the
// first rows (in another), the files handed out piece by piece as they are
// written.
//
// Every call answers a JavaScript object: {ok: false, message} for a
// failure of any kind (a message a person can act on, naming the page's
// field or the file), the results otherwise; files come as Uint8Array,
// byte for byte.
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <kostrel/kostrel.h>
#include <kostrel/limits.h>
#include <kostrel/text.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bundled_table.h"
#include "epoch_answer.h"
#include "figure/svg_writer.h"
#include "series/csv_writer.h"
#include "series/epoch_list.h"
#include "series/epoch_text.h"
#include "series/field_rules.h"
#include "series/input_text.h"
#include "series/json_writer.h"
#include "series/output_stream.h"
#include "series/sample_table.h"
#include "series/series_errors.h"
#include "series/series_rows.h"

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

// The message of whatever a call threw. `what`: what was being done, for a
// failure that names nothing itself (memory).
template <class Work>
val answer(const std::string& what, Work&& work) {
  try {
    return work();
  } catch (const error& e) {
    return failure(e.code() + ": " + e.what());
  } catch (const std::bad_alloc&) {
    return failure(what + ": there is not enough memory for it in this tab");
  } catch (const std::exception& e) {
    return failure(e.what());
  } catch (...) {
    return failure(what + ": an unexpected failure");
  }
}

// A copy of the bytes, as a JavaScript Uint8Array of its own.
val bytes_of(std::string_view bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

// The bytes without a copy, for a call that copies them at once.
val view_of(std::string_view bytes) {
  return val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

std::string shortest(double x) {
  std::string s;
  append_shortest(s, x);
  return s;
}

// The numbers of the rows as texts, each row's cells (the epoch, the nine
// values, the nine errors) as the CSV writes them: with `decimals`, the
// report's rounding to as many places, else the shortest text.
val number_texts(std::span<const coefficients> rows, std::optional<int> decimals) {
  std::string csv;
  series::output_stream out([&](std::string_view b) { csv.append(b); });
  series::output_options options;
  options.decimals = decimals;
  series::write_csv(series::series_rows(rows), out, options);
  out.finish();
  val table = val::array();
  std::string_view text = csv;
  text.remove_prefix(text.find('\n') + 1);  // the header
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), line.size() + 1));
    val cells = val::array();
    for (std::size_t at = 0;;) {
      std::size_t comma = line.find(',', at);
      cells.call<void>("push", std::string(line.substr(at, comma - at)));
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    table.call<void>("push", cells);
  }
  return table;
}

std::optional<int> decimals_of(int decimals) {
  if (decimals < 0) return std::nullopt;
  return decimals;
}

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view blanks = " \t\r\n";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// A number of the range's fields (From, To, Step), read by the series
// library's rule of that field (series::option_number) as kostrel-series
// reads --from, --to and --step, each refusal naming the field and echoing
// what was typed:
//   "1500-1600" in From -> "From: '1500-1600' looks like a range; as a number it would be 1500e-1600
//                           (an exponent without its letter), which is not taken here: type its two ends
//                           (From 1500, To 1600) or its midpoint as one epoch (1550)"
//   "1.5+3" in Step     -> "Step: '1.5+3' has an exponent without its letter; type 1.5e+3"
//   "1502,5"            -> "From: '1502,5' has a comma; for a decimal point type 1502.5"
[[noreturn]] void refuse_field(std::string_view name, const std::string& why) {
  throw field_refusal(std::string(name) + ": " + why);
}

double range_number(std::string_view name, std::string_view text, series::number_field field) {
  text = trimmed(text);
  const bool is_step = field == series::number_field::step;
  const std::string quoted = "'" + shown_text(text) + "'";
  if (text.empty())
    refuse_field(name, is_step ? "nothing typed; type a step in years above 0, such as 5"
                               : "nothing typed; type a year from 0 to 1900 AD");
  const series::typed_reading r = series::option_number(field, text);
  using enum series::typed_fault;
  switch (r.fault) {
    case none:
      return r.value;
    case empty:
    case not_a_number:
    case point_with_comma:
    case thousands_point:
    case outside_sides:
      refuse_field(name, quoted + " is not a number");
    case range_like: {
      const std::string said = quoted + " looks like a range; as a number it would be " +
                               series::with_exponent_letter(text, r.exponent_at) +
                               " (an exponent without its letter), which is not taken here: ";
      if (r.range && r.range->midpoint)
        refuse_field(name, said + "type its two ends (From " + shown_text(r.range->first) + ", To " +
                               shown_text(r.range->second) + ") or its midpoint as one epoch (" +
                               *r.range->midpoint + ")");
      refuse_field(name, said + "type its two ends in From and To, or one epoch");
    }
    case exponent_without_letter:
      refuse_field(name, quoted + " has an exponent without its letter; type " +
                             series::with_exponent_letter(text, r.exponent_at));
    case decimal_comma:
      if (r.with_point)
        refuse_field(name, quoted + " has a comma; for a decimal point type " + shown_text(*r.with_point));
      refuse_field(name, quoted + " has a comma, which is not taken here");
    case not_above_zero:
      refuse_field(name, shown_text(text) + " is not above 0");
    case outside_model:
      refuse_field(name, shown_text(text) + " " + outside_model_words());
  }
  refuse_field(name, quoted + " is not a number");
}

// The bound of a table's or a sample table's text: the library's
// (kostrel/limits.h), as kostrel-series reads them. The page's script asks
// for it (inputBound).
constexpr std::size_t kInputBound = kostrel::max_input_bytes;

// What a file above the bound is refused with: "more than 64 MiB".
std::string over_bound() { return "more than " + kostrel::bound_text(kInputBound); }

// The rows shown on the page: the first of the series.
constexpr std::size_t kShownRows = 200;

// Epochs evaluated between two reports of progress.
constexpr std::size_t kProgressEpochs = std::size_t{1} << 15;

class page {
 public:
  page() : table_(parse_table(bundled_table_text(), default_table_name)), name_(default_table_name) {}

  // A user's table; a refused one changes nothing. `whole`: the bytes are
  // the whole file (else its first kInputBound bytes, of a longer file).
  val use_table(const std::string& text, const std::string& name, bool whole) {
    return answer(name, [&] {
      try {
        table t = parse_table(text, name);
        std::string n = name;
        table_ = std::move(t);
        name_ = std::move(n);
        return success();
      } catch (const error& e) {
        if (whole || e.code() != "F6501") throw;
        return failure("F6500: " + shown_text(name, static_cast<std::size_t>(-1)) + ": read failed: " +
                       over_bound() + " before the table's last number");
      }
    });
  }

  void use_bundled() {
    table_ = parse_table(bundled_table_text(), default_table_name);
    name_ = default_table_name;
  }

  std::string table_name() const { return name_; }
  bool demonstration() const { return table_.demonstration(); }
  // The table for the worker: its numbers' bytes (table_from_bytes).
  val table_bytes() const { return bytes_of(table_.bytes()); }

  // One epoch typed into the Epoch box; `decimals` < 0: every digit.
  val evaluate(const std::string& typed, int decimals) {
    return answer("Epoch", [&] {
      coefficients c = table_.evaluate(page_epoch(typed));
      val r = success();
      r.set("epoch", shortest(c.epoch));
      val texts = number_texts(std::span(&c, 1), decimals_of(decimals))[0];
      val values = val::array(), errors = val::array();
      for (std::size_t i = 0; i < coefficient_count; ++i) {
        values.call<void>("push", texts[1 + i]);
        errors.call<void>("push", texts[1 + coefficient_count + i]);
      }
      r.set("values", values);
      r.set("errors", errors);
      r.set("report", bytes_of(kostrel::report(c)));
      return r;
    });
  }

 private:
  table table_;
  std::string name_;
};

// One series, in the worker: its epochs (a range, an epochs list read piece
// by piece, or a sample table), then run_csv() or run_rest() for its
// outputs.
class series_job {
 public:
  series_job(const std::string& table_bytes, const std::string& table_name)
      : table_(table_from_bytes(table_bytes, table_name)), table_name_(table_name) {}

  val range(const std::string& from, const std::string& to, const std::string& step) {
    return answer("The range", [&] {
      double f = range_number("From", from, series::number_field::from);
      double t = range_number("To", to, series::number_field::to);
      double s = range_number("Step", step, series::number_field::step);
      if (f > t)
        throw field_refusal("From " + shown_text(trimmed(from)) + " is above To " + shown_text(trimmed(to)));
      try {
        epochs_ = series::epoch_range(f, t, s);
      } catch (const series::usage_error&) {
        throw field_refusal("Step: " + shown_text(trimmed(step)) + " gives more than " +
                            std::to_string(kostrel::max_epochs) + " epochs from " + shown_text(trimmed(from)) +
                            " to " + shown_text(trimmed(to)) + "; a larger step gives fewer");
      }
      listed_ = false;
      first_ = shortest(f);
      last_ = shortest(t);
      return success();
    });
  }

  // An epochs list, one per line: its bytes as they come, then list_end().
  val list_take(const std::string& bytes, const std::string& name) {
    return answer(name, [&] {
      if (!list_) list_ = std::make_unique<list_reader>(name);
      list_->take(bytes);
      return success();
    });
  }

  val list_end(const std::string& name) {
    return answer(name, [&] {
      if (!list_) list_ = std::make_unique<list_reader>(name);
      epochs_ = list_->finish();
      list_.reset();
      listed_ = true;
      return success();
    });
  }

  // A CSV table whose epochs are in `column`; `separator` 0: found from
  // the header.
  val samples(const std::string& bytes, const std::string& name, const std::string& column, int separator) {
    return answer(name, [&] {
      if (bytes.size() > kInputBound) throw series::run_failure(outside_name{name}, ": " + over_bound());
      samples_ = std::make_unique<series::sample_table>(
          series::parse_sample_table(series::decoded_text(bytes), name, column, static_cast<char>(separator)));
      epochs_ = std::move(samples_->epochs);
      listed_ = true;
      return success();
    });
  }

  // The series' CSV: `to` takes progress(fraction) and csv(bytes) (a view
  // to copy at once) as they come, the rows computed a block at a time as
  // they are written. `decimals` < 0: every digit.
  val run_csv(int decimals, val to) {
    return answer("The series", [&] {
      const double n = static_cast<double>(epochs_.size());
      std::size_t written = 0;
      series::output_stream csv([&](std::string_view b) {
        to.call<void>("csv", view_of(b));
        written += b.size();
        to.call<void>("progress", std::min(1.0, static_cast<double>(written) / (350.0 * n)));
      });
      series::output_options options;
      options.samples = samples_.get();
      options.demonstration = table_.demonstration();
      options.decimals = decimals_of(decimals);
      series::write_csv(series::series_rows(table_, epochs_), csv, options);
      csv.finish();
      to.call<void>("progress", 1.0);
      return success();
    });
  }

  // The rest of the series' outputs: `to` takes progress(fraction) and
  // json(bytes) as they come; the answer holds the count, the figure's SVG,
  // the sample fields' names, the first rows (their numbers with
  // `shown_decimals`, < 0 for every digit) and the first and last epoch (a
  // range's ends). The JSON has every digit.
  val run_rest(int shown_decimals, val to) {
    return answer("The series", [&] {
      const std::size_t n = epochs_.size();
      std::vector<coefficients> rows;
      rows.reserve(n);
      for (std::size_t first = 0; first < n; first += kProgressEpochs) {
        std::size_t count = std::min(kProgressEpochs, n - first);
        std::vector<coefficients> part =
            series::evaluate_all(table_, std::span(epochs_).subspan(first, count), 1);
        rows.insert(rows.end(), part.begin(), part.end());
        to.call<void>("progress", 0.2 * static_cast<double>(first + count) / static_cast<double>(n));
      }
      series::output_options options;
      options.samples = samples_.get();
      options.demonstration = table_.demonstration();
      {
        std::size_t written = 0;
        series::output_stream json([&](std::string_view b) {
          to.call<void>("json", view_of(b));
          written += b.size();
          to.call<void>("progress", 0.2 + 0.75 * std::min(1.0, static_cast<double>(written) / (400.0 * n)));
        });
        series::write_json(series::series_rows(rows), table_name_, json, options);
        json.finish();
      }
      val r = success();
      r.set("count", static_cast<double>(n));
      figure::series drawn;  // as kostrel-series draws an .svg plot of the default size
      drawn.rows = rows;
      drawn.samples = listed_;
      drawn.table_name = table_name_;
      drawn.demonstration = table_.demonstration();
      r.set("svg", figure::svg_figure(drawn));
      r.set("demonstration", table_.demonstration());
      val names = val::array();
      if (samples_)
        for (std::string_view f : samples_->names.all()) names.call<void>("push", valid_utf8(f));
      r.set("fields", names);
      const std::size_t shown = std::min(kShownRows, n);
      val numbers = number_texts(std::span(rows).first(shown), decimals_of(shown_decimals));
      val cells = val::array();
      for (std::size_t k = 0; k < shown; ++k) {
        val row = val::array();
        if (samples_)
          for (std::string_view f : samples_->row(k)) row.call<void>("push", valid_utf8(f));
        cells.call<void>("push", row.call<val>("concat", numbers[k]));
      }
      r.set("rows", cells);
      if (listed_ && n > 0) {
        auto [low, high] = std::minmax_element(epochs_.begin(), epochs_.end());
        first_ = shortest(*low);
        last_ = shortest(*high);
      }
      r.set("first", first_);
      r.set("last", last_);
      to.call<void>("progress", 1.0);
      return r;
    });
  }

 private:
  // An epochs list's text as it comes, through the input text rules
  // (a byte order mark, UTF-16, Ctrl+Z) into its lines.
  class list_reader {
   public:
    explicit list_reader(const std::string& name) : name_(name) {}
    void take(std::string_view bytes) {
      if (!ended_ && !text_.take(bytes)) ended_ = true;
    }
    std::vector<double> finish() {
      text_.finish();
      return lines_.finish();
    }

   private:
    std::string name_;
    series::epoch_lines lines_{name_};
    std::function<void(std::string_view)> to_lines_ = [this](std::string_view t) { lines_.take(t); };
    series::input_text text_{to_lines_};
    bool ended_ = false;
  };

  table table_;
  std::string table_name_;
  std::vector<double> epochs_;
  std::unique_ptr<series::sample_table> samples_;
  std::unique_ptr<list_reader> list_;
  bool listed_ = false;
  std::string first_, last_;
};

std::string version_text() { return std::string(version()); }

// A name from outside as the library's messages show it (whole, escaped).
std::string shown_name(const std::string& name) { return shown_text(name, static_cast<std::size_t>(-1)); }
double input_bound() { return static_cast<double>(kInputBound); }
int most_decimals() { return kostrel::max_decimals; }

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
      .function("demonstration", &page::demonstration)
      .function("tableBytes", &page::table_bytes)
      .function("evaluate", &page::evaluate);
  emscripten::class_<series_job>("SeriesJob")
      .constructor<std::string, std::string>()
      .function("range", &series_job::range)
      .function("listTake", &series_job::list_take)
      .function("listEnd", &series_job::list_end)
      .function("samples", &series_job::samples)
      .function("runCsv", &series_job::run_csv)
      .function("runRest", &series_job::run_rest);
  emscripten::function("version", &version_text);
  emscripten::function("coefficientNames", &coefficient_name_list);
  emscripten::function("shownName", &shown_name);
  emscripten::function("inputBound", &input_bound);
  emscripten::function("maxDecimals", &most_decimals);
}

}  // namespace kostrel::web
