#include "series_options.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <CLI/CLI.hpp>

#include "series/epoch_text.h"
#include "series/field_rules.h"
#include "file_identity.h"
#include "platform/platform.h"
#include "series/series_errors.h"

namespace kostrel::series_tool {

using namespace kostrel::series;

const std::string_view usage_line =
    "usage: kostrel-series [--table FILE] [--from YEAR] [--to YEAR] [--step YEARS] "
    "[--epochs FILE|- [--column NAME] [--separator ,|;|tab]] [--decimal .|,] [--format csv|json|none] "
    "[--output FILE] "
    "[--plot FILE.svg|.pdf|.png [--title TEXT] [--width W] [--height H]] [--decimals N] [--threads N] [--help] "
    "[--version]";

namespace {

// The checks, as CLI11 validators: each returns "" for a good text, or the
// problem, which CLI11 prefixes with the option's name ("--step: ...").
// A number is checked here with either decimal mark, and again with the one
// --decimal gives once every option is known (convert).

// What to type for a range where one epoch is asked for: its two ends, or
// its midpoint as one epoch.
std::string range_advice(const range_ends& range) {
  if (!range.midpoint) return "give its two ends (--from and --to) or its midpoint as one epoch";
  return kostrel::message("give its two ends (--from ", outside{range.first}, " --to ", outside{range.second},
                          ") or its midpoint as one epoch (", *range.midpoint, ")");
}

// The problem of a number typed for an option, with the decimal mark, or
// "" with the number in `value`.
std::string typed_problem(number_field field, const std::string& text, char decimal, double* value = nullptr) {
  const typed_reading r = option_number(field, text, decimal);
  using enum typed_fault;
  switch (r.fault) {
    case none:
      break;
    case empty:
    case not_a_number:
    case thousands_point:  // not of an option
      return kostrel::message("'", outside{text}, "' is not a number");
    case range_like:
      return kostrel::message("'", outside{text}, "' looks like a range; as a number it would be ",
                              with_exponent_letter(text, r.exponent_at),
                              " (an exponent without its letter), which is not taken here: ", range_advice(*r.range));
    case exponent_without_letter:
      return kostrel::message("'", outside{text}, "' has an exponent without its letter; write ",
                              with_exponent_letter(text, r.exponent_at));
    case decimal_comma:
      return kostrel::message("'", outside{text},
                              "' has a comma; for a decimal comma give --decimal , "
                              "(a thousands separator is not taken: write the number without it)");
    case point_with_comma:
      return kostrel::message("'", outside{text},
                              "' has a point, which --decimal , does not take "
                              "(a thousands separator is not taken: write the number without it)");
    case outside_model:
      return kostrel::message(outside{text}, " ", kostrel::outside_model_words());
    case not_above_zero:
      return kostrel::message(outside{text}, " is not above 0");
    case outside_sides:
      return kostrel::message(outside{text}, " is not from ", static_cast<int>(min_plot_side), " to ",
                              static_cast<int>(max_plot_side));
  }
  if (value != nullptr) *value = r.value;
  return "";
}

// The check of an option's number before --decimal is known: a problem
// that it has with both decimal marks (with '.', the one to name).
std::string number_problem(number_field field, const std::string& text) {
  std::string with_point = typed_problem(field, text, '.');
  if (with_point.empty() || typed_problem(field, text, ',').empty()) return "";
  return with_point;
}

CLI::Validator number_check(number_field field) {
  return CLI::Validator([field](const std::string& s) { return number_problem(field, s); }, "");
}

// A count of threads: digits only, at most max_threads (0: one per processor).
std::string threads_problem(const std::string& text) {
  bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
  if (digits && std::stoul(text) <= max_threads) return "";
  return kostrel::message("'", outside{text}, "' is not a count of threads from 0 to ", max_threads);
}

// A count of places: digits only, 0 to max_decimals.
std::string decimals_problem(const std::string& text) {
  bool digits = !text.empty() && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
  if (digits && std::stoi(text) <= max_decimals) return "";
  return kostrel::message("'", outside{text}, "' is not a count of places from 0 to ", max_decimals);
}

std::string format_problem(const std::string& text) {
  return text == "csv" || text == "json" || text == "none"
             ? ""
             : kostrel::message("'", outside{text}, "' is not one of csv, json, none");
}

// --help: each option with its value's name only (the exclusions are in
// the descriptions), under the usage line.
class help_formatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override {
    return opt->get_type_name().empty() ? "" : " " + opt->get_type_name();
  }
  std::string make_usage(const CLI::App*, std::string) const override {
    return "\n" + std::string(usage_line) + "\n";
  }
};

// The texts as given; they are converted once they have passed their checks.
struct option_texts {
  std::string from, to, step, format, threads, separator, width, height, decimals, decimal;
};

// The plot's format comes from its name's extension; a terminal, a pipe or
// a FIFO whose name has none of the three gets SVG.
std::optional<plot_format> plot_format_for(const std::string& name) {
  if (std::optional<plot_format> f = plot_format_of(name)) return f;
  if (names_special_file(name)) return plot_format::svg;
  return std::nullopt;
}

std::string plot_name_problem(const std::string& text) {
  return plot_format_for(text) ? "" : kostrel::message("'", outside{text}, "' does not end in .svg, .pdf or .png");
}

std::string decimal_problem(const std::string& text) {
  return text == "." || text == "," ? "" : kostrel::message("'", outside{text}, "' is not one of . ,");
}

std::string separator_problem(const std::string& text) {
  return text == "," || text == ";" || text == "tab" || text == "\t"
             ? ""
             : kostrel::message("'", outside{text}, "' is not one of , ; tab");
}

void declare(CLI::App& app, series_options& o, option_texts& t) {
  app.add_option("--table", o.table,
                 "the coefficient table (default: " + std::string(kostrel::default_table_name) + ")")
      ->type_name("FILE");
  auto* from = app.add_option("--from", t.from, "the first epoch, years AD (default: 0)")
                   ->type_name("YEAR")
                   ->check(number_check(number_field::from));
  auto* to = app.add_option("--to", t.to, "the last epoch at most, years AD (default: 1900)")
                 ->type_name("YEAR")
                 ->check(number_check(number_field::to));
  auto* step = app.add_option("--step", t.step, "the epochs' spacing, years, above 0 (default: 5)")
                   ->type_name("YEARS")
                   ->check(number_check(number_field::step));
  auto* epochs = app.add_option("--epochs", o.epochs_file,
                                "read the epochs from FILE (- for standard input), one per line, "
                                "instead of --from, --to, --step")
                     ->type_name("FILE|-")
                     ->excludes(from)
                     ->excludes(to)
                     ->excludes(step);
  auto* column = app.add_option("--column", o.column,
                                "the epochs file is a CSV table with a header row: take the epochs from "
                                "column NAME and keep the other fields of each row in front of the output")
                     ->type_name("NAME")
                     ->needs(epochs);
  app.add_option("--separator", t.separator,
                 "the CSV table's separator (default: a first line sep=X, else found in its header)")
      ->type_name(",|;|tab")
      ->needs(column)
      ->check(CLI::Validator(separator_problem, ""));
  app.add_option("--decimal", t.decimal,
                 "the numbers' decimal mark: . (default) or , (read so in the options and the epochs; "
                 "the CSV then writes its numbers so and separates its columns with ;)")
      ->type_name(".|,")
      ->check(CLI::Validator(decimal_problem, ""));
  app.add_option("--format", t.format, "standard output: csv (default), json or none")
      ->type_name("csv|json|none")
      ->check(CLI::Validator(format_problem, ""));
  app.add_option("--output", o.output_file,
                 "write the CSV or JSON to FILE instead of standard output: to a temporary file beside it, "
                 "renamed over FILE when complete (a failure or an interruption leaves FILE as it was)")
      ->type_name("FILE");
  auto* plot = app.add_option("--plot", o.plot_file,
                              "also draw the coefficients into FILE, as SVG, PDF or PNG by its extension")
                   ->type_name("FILE.svg|.pdf|.png")
                   ->check(CLI::Validator(plot_name_problem, ""));
  app.add_option("--title", o.plot.title, "the plot's title (default: the model's name)")
      ->type_name("TEXT")
      ->needs(plot);
  app.add_option("--width", t.width,
                 "the plot's width, points (SVG, PDF) or pixels (PNG) (default: 1000, or the height's share)")
      ->type_name("W")
      ->needs(plot)
      ->check(number_check(number_field::width));
  app.add_option("--height", t.height, "the plot's height, likewise, 0.5 to 1.5 times the width (default: 746)")
      ->type_name("H")
      ->needs(plot)
      ->check(number_check(number_field::height));
  app.add_option("--decimals", t.decimals,
                 "the CSV's values and errors with N places, rounded as kostrel's report rounds them, "
                 "0 to 16 (default: the shortest text that reads back as the same double)")
      ->type_name("N")
      ->check(CLI::Validator(decimals_problem, ""));
  app.add_option("--threads", t.threads,
                 "evaluate and write on N threads, 0 for one per processor (default: 1)")
      ->type_name("N")
      ->check(CLI::Validator(threads_problem, ""));
  app.set_version_flag("--version", std::string("kostrel-series ") + std::string(kostrel::version()),
                       "print the version and exit");
}

// Words on the command line that are no option's value: CLI11 keeps them
// (allow_extras) so that the message can name the first one.
void refuse_extras(const CLI::App& app) {
  std::vector<std::string> extras = app.remaining();
  if (extras.empty()) return;
  const std::string& first = extras.front();
  throw usage_error(first.starts_with("-") ? "unknown option '" : "unexpected argument '", outside{first}, "'");
}

// CLI11's text for a missing value starts with the option's name and a colon.
usage_error missing_value(const CLI::ArgumentMismatch& e) {
  // The view points into e's own text, which lives until the message is made. From "--step: ..."
  // the part before the colon gives "--step needs a value"; without a colon, find returns npos and
  // the whole text is used.
  std::string_view text = e.what();
  return usage_error(outside_name{text.substr(0, text.find(':'))}, " needs a value");
}

// An option's number with the decimal mark of --decimal.
double number_of(std::string_view option, number_field field, const std::string& text, char decimal) {
  double v = 0;
  if (std::string p = typed_problem(field, text, decimal, &v); !p.empty()) throw usage_error(option, ": ", p);
  return v;
}

void convert(const option_texts& t, series_options& o) {
  if (!t.decimal.empty()) o.decimal = t.decimal[0], o.decimal_given = true;
  if (!t.from.empty()) o.from = number_of("--from", number_field::from, t.from, o.decimal);
  if (!t.to.empty()) o.to = number_of("--to", number_field::to, t.to, o.decimal);
  if (!t.step.empty()) o.step = number_of("--step", number_field::step, t.step, o.decimal);
  if (!t.step.empty()) o.step_text = t.step;
  if (o.plot_file) o.plot.format = *plot_format_for(*o.plot_file);
  if (o.plot_file && platform::names_file_stream(o.plot_file->c_str()))
    throw refusal("--plot " + kostrel::shown_text(*o.plot_file) +
                  ": a colon after the drive names a stream of a file, not a file");
  if (o.plot_file && o.plot.format != plot_format::svg && !cairo_drawn)
    throw refusal("--plot ", outside_name{*o.plot_file},
                  ": this kostrel-series draws SVG plots only (it was built without cairo)");
  if (!t.width.empty()) o.plot.width = number_of("--width", number_field::width, t.width, o.decimal);
  if (!t.height.empty()) o.plot.height = number_of("--height", number_field::height, t.height, o.decimal);
  // The page's sides as typed, or as derived from the other side.
  plot_size page = size_of(o.plot);
  auto side_text = [](const std::string& typed, double derived) {
    if (!typed.empty()) return typed;
    std::string text;
    kostrel::append_shortest(text, derived);
    return text;
  };
  const std::string width = side_text(t.width, page.width), height = side_text(t.height, page.height);
  if (o.plot.format == plot_format::png && (page.width > max_png_side || page.height > max_png_side))
    throw usage_error("a PNG plot of ", outside{width}, " x ", outside{height}, " pixels is more than ",
                      static_cast<int>(max_png_side), " pixels on a side");
  if (!fits(page))
    throw usage_error("a plot of ", outside{width}, " x ", outside{height},
                      " is not from half to 1.5 times as high as wide");
  if (!t.separator.empty()) o.separator = t.separator == "tab" || t.separator == "\t" ? '\t' : t.separator[0];
  if (!t.threads.empty()) o.threads = static_cast<unsigned>(std::stoul(t.threads));
  if (!t.decimals.empty()) o.decimals = std::stoi(t.decimals);
  if (t.format == "json") o.format = output_format::json;
  if (t.format == "none") o.format = output_format::none;
  if (o.output_file && o.format == output_format::none)
    throw usage_error("--output is for CSV and JSON: --format none writes neither");
  if (o.output_file && platform::names_file_stream(o.output_file->c_str()))
    throw refusal("--output " + kostrel::shown_text(*o.output_file) +
                  ": a colon after the drive names a stream of a file, not a file");
  if (o.decimals && o.format == output_format::json)
    throw usage_error("--decimals is for CSV: JSON keeps every digit");
  if (o.from > o.to)
    throw usage_error("--from ", outside{t.from}, " is above --to ", outside{t.to.empty() ? "1900" : t.to});
}

}  // namespace

series_options parse_options(int argc, const char* const* argv) {
  CLI::App app{"The Gauss coefficients of the field model KOSTREL.J-41 and their 95% errors (nT)\n"
               "over a range or a list of epochs, as CSV, JSON and a plot (SVG, PDF, PNG).",
               "kostrel-series"};
  // The column width is set on the formatter in use, so it must follow this replacement; set
  // earlier, it would go to the formatter dropped here.
  app.formatter(std::make_shared<help_formatter>());
  app.get_formatter()->column_width(22);
  app.allow_extras();
  // Options copy these defaults when they are added, so this has to precede declare. A repeated
  // option then keeps its last value: "--step 5 --step 10" gives 10.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.footer("Exit status: 0 done, 1 a table or file that cannot be read or written, or bad data in an epochs list\n"
             "or sample table, 2 a usage error.");
  series_options o;
  option_texts t;
  declare(app, o, t);
  // The order of the handlers matters: the help, version and mismatch exceptions derive from
  // CLI::ParseError, so its handler must stay last, or --help would come out as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    throw early_exit{app.help()};
  } catch (const CLI::CallForVersion& v) {
    throw early_exit{std::string(v.what()) + "\n"};
  } catch (const CLI::ArgumentMismatch& e) {
    throw missing_value(e);
  } catch (const CLI::ParseError& e) {
    // The validators' problems are made with their outside text escaped;
    // CLI11's own texts are shown escaped whole as well.
    throw usage_error(outside_name{e.what()});
  }
  // Stray words are refused before convert, so a mistyped option is reported ahead of a conflict
  // between values. --help and --version have thrown by now, so stray words do not hold them up.
  refuse_extras(app);
  convert(t, o);
  return o;
}

}  // namespace kostrel::series_tool
