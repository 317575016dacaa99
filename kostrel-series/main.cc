// kostrel-series: the Gauss coefficients of KOSTREL.J-41 and their 95%
// errors over a range or a list of epochs, as CSV or JSON on standard
// output and as a plot (SVG, PDF, PNG). Exit status 0, 1 (a table or file that
// cannot be read or written, or bad data in an epochs list or sample table)
// or 2 (a usage error).
#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "series/csv_writer.h"
#include "series/epoch_list.h"
#include "series/epoch_text.h"
#include "exit_status.h"
#include "file_identity.h"
#include "input_file.h"
#include "output_file.h"
#include "series/json_writer.h"
#include "series/output_stream.h"
#include "standard_output.h"
#include "plot.h"
#include "plot_file.h"
#include "series/sample_table.h"
#include "series/series_errors.h"
#include "series_options.h"
#include "series/series_rows.h"

namespace {

using namespace kostrel::series;
using namespace kostrel::series_tool;
using kostrel::outside_name;

// A path of a UTF-8 name (the options are UTF-8 on every system).
std::filesystem::path utf8_path(const std::string& name) { return std::u8string(name.begin(), name.end()); }

// The name of the epochs list or sample table in messages.
std::string epochs_name(const series_options& o) { return *o.epochs_file == "-" ? "<stdin>" : *o.epochs_file; }

// The epochs of a range, of a list, or of a sample table's column (whose
// other fields then go into `samples`); for a list or a table, the line
// of each into `lines`.
std::vector<double> epochs_of(const series_options& o, std::optional<sample_table>& samples,
                              std::vector<std::size_t>& lines) {
  if (!o.epochs_file) {
    try {
      return epoch_range(o.from, o.to, o.step);
    } catch (const too_many_epochs& e) {
      throw usage_error("--step ", kostrel::outside{o.step_text}, " gives more than ", e.limit, " epochs");
    }
  }
  auto read = [&](kostrel::platform::os_handle fd, const std::string& name) {
    if (!o.column) return read_epochs(fd, name, o.decimal, &lines);
    samples = read_sample_table(fd, name, *o.column, o.separator, o.decimal_given ? o.decimal : 0);
    lines = std::move(samples->lines);
    return std::move(samples->epochs);
  };
  if (*o.epochs_file == "-")
    return read(kostrel::platform::calls().standard_handle(kostrel::platform::std_channel::input), epochs_name(o));
  std::vector<double> epochs;
  with_input_file(*o.epochs_file,
                  [&](kostrel::platform::os_handle fd) { epochs = read(fd, *o.epochs_file); });
  return epochs;
}

// A plot or an output file over the table or the epochs list would destroy
// what it is made from, and a plot over standard output's file the CSV or
// JSON written there: refused before anything is read or written. A list or
// a table that is standard output's file was emptied by the shell's
// redirection before the run: refused, naming it, rather than read as
// empty.
void refuse_files_over_inputs(const series_options& o) {
  const bool list_file = o.epochs_file && *o.epochs_file != "-";
  auto refuse_over_inputs = [&](const char* option, const std::string& file) {
    if (same_file(file, o.table)) throw refusal(option, " ", outside_name{file}, " is the table ", outside_name{o.table});
    if (list_file && same_file(file, *o.epochs_file))
      throw refusal(option, " ", outside_name{file}, " is the epochs list ", outside_name{*o.epochs_file});
  };
  if (o.plot_file) refuse_over_inputs("--plot", *o.plot_file);
  if (o.output_file) refuse_over_inputs("--output", *o.output_file);
  if (o.plot_file && o.output_file && same_name_or_file(*o.plot_file, *o.output_file))
    throw refusal("--plot ", outside_name{*o.plot_file}, " is the --output file ", outside_name{*o.output_file});
  if (o.plot_file && is_standard_output(*o.plot_file) && !o.output_file && o.format != output_format::none)
    throw refusal("--plot ", outside_name{*o.plot_file}, " is standard output, where the ",
                  o.format == output_format::json ? "JSON" : "CSV", " goes");
  if (list_file && is_standard_output(*o.epochs_file))
    throw refusal("--epochs ", outside_name{*o.epochs_file},
                  " is standard output (a redirection to the list has emptied it)");
  if (is_standard_output(o.table))
    throw refusal("--table ", outside_name{o.table}, " is standard output (a redirection to the table has emptied it)");
}

// The drawing libraries' caches go when the figure is drawn, on every way
// out.
struct plot_caches {
  ~plot_caches() { release_plot_caches(); }
};

// With a plot, the rows are computed into memory and drawn first. With
// --output to a file, each row is computed once, block by block as it is
// written to the temporary file, which is moved over the file when all is
// written: a failure drops the temporary. On standard output, with
// --output to a pipe, terminal or device (written in place) and with
// --format none, the rows are checked first, then computed again as they
// are written, so that a failing run writes nothing; a second computation
// costs less than holding the text of the whole series in memory.
void write_outputs(const series_options& o, const kostrel::table& t, const std::vector<double>& epochs,
                   const sample_table* samples) {
  // --output's temporary file first: a name that cannot be written fails
  // before anything is computed.
  std::optional<output_file> file;
  if (o.output_file) file.emplace(*o.output_file);
  const unsigned threads = kostrel::thread_count(o.threads);
  std::vector<kostrel::coefficients> held;
  if (o.plot_file) {
    held = evaluate_all(t, epochs, threads);
    plot_caches release;
    std::u8string table_file = utf8_path(o.table).filename().u8string();
    // The epochs of a list or a sample table are samples: markers.
    std::string figure = render_plot(held, o.epochs_file.has_value(),
                                     std::string(table_file.begin(), table_file.end()), t.demonstration(), o.plot);
    write_plot_file(*o.plot_file, figure);
  } else if (!file || !file->through_temporary()) {
    check_all(t, epochs, threads);  // --format none too: every run checks what it evaluates
  }
  const series_rows rows = o.plot_file ? series_rows(held) : series_rows(t, epochs);
  output_options options{samples, threads, o.decimals, t.demonstration()};
  options.decimal = o.decimal;
  output_stream out = file ? file->stream() : standard_output_stream();
  if (o.format == output_format::csv) write_csv(rows, out, options);
  if (o.format == output_format::json) write_json(rows, o.table, out, options);
  out.finish();
  if (file) file->commit();
}

// --help and --version: their text on standard output, status 0.
int print(const std::string& text) {
  output_stream out = standard_output_stream();
  out.buffer() = text;
  out.finish();
  return 0;
}

int run(const std::vector<std::string>& args) {
  series_options o;
  try {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    o = parse_options(static_cast<int>(argv.size()), argv.data());
  } catch (const early_exit& e) {
    return print(e.text);
  }
  refuse_files_over_inputs(o);
  std::optional<sample_table> samples;
  std::vector<std::size_t> lines;
  std::vector<double> epochs = epochs_of(o, samples, lines);
  kostrel::table t = kostrel::load_table(utf8_path(o.table));
  try {
    write_outputs(o, t, epochs, samples ? &*samples : nullptr);
  } catch (const evaluation_failure& e) {
    // An epoch of a list or a table: the failure names its line.
    if (e.index >= lines.size()) throw;
    throw run_failure(outside_name{epochs_name(o)}, ":", lines[e.index], ": ", e.what());
  }
  return 0;
}

// A refused epoch of a list or a sample table: a number with a decimal
// comma names the option that reads it.
std::string epoch_message(const epoch_error& e) {
  if (e.fault == typed_fault::thousands_point)
    return std::string(e.what()) + "; give --decimal . or --decimal , to say which";
  if (e.fault != typed_fault::decimal_comma) return e.what();
  return kostrel::message(e.where, ": '", kostrel::outside{e.text},
                          "' has a comma; for a decimal comma give --decimal , (a thousands separator is not "
                          "taken: write the number without it)");
}

int say(const std::string& message, int status, bool with_usage) {
  std::string text = "kostrel-series: " + message + "\n";
  if (with_usage) text += std::string(usage_line) + "\n";
  // As it is, LF line ends on every system.
  (void)kostrel::platform::write_all(
      kostrel::platform::calls().standard_handle(kostrel::platform::std_channel::error), text.data(),
      text.size());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A plot over the file-size limit, or a pipe or FIFO whose reader has
  // gone, is a reported failure (status 1 with the reason), not a signal.
  kostrel::platform::calls().prepare_process();
  try {
    return run(kostrel::platform::utf8_arguments(argc, argv));
  } catch (const usage_error& e) {
    return say(e.what(), usage_status, true);
  } catch (const refusal& e) {
    return say(e.what(), usage_status, false);
  } catch (const kostrel::error& e) {
    return say(e.what(), failure_status, false);
  } catch (const epoch_error& e) {
    return say(epoch_message(e), failure_status, false);
  } catch (const run_failure& e) {
    return say(e.what(), failure_status, false);
  } catch (const std::bad_alloc&) {
    return say("out of memory", failure_status, false);
  }
}
