// The command line of kostrel-series:
//
//   kostrel-series [--table FILE] [--from YEAR] [--to YEAR] [--step YEARS]
//                  [--epochs FILE|-] [--decimal .|,] [--format csv|json|none] [--output FILE]
//                  [--column NAME [--separator ,|;|tab]]
//                  [--plot FILE.svg|.pdf|.png [--title TEXT] [--width W] [--height H]]
//                  [--decimals N] [--threads N] [--help] [--version]
//
// Every option, its default and its check are declared in one place
// (series_options.cc, with CLI11), so --help and the usage errors agree.
// parse_options returns the options, or throws usage_error (a one-line
// message naming the option and the problem) or early_exit (the text of
// --help or --version, for standard output, status 0).
#pragma once

#include <kostrel/kostrel.h>
#include <kostrel/limits.h>

#include <optional>

#include "plot.h"
#include <stdexcept>
#include <string>
#include <string_view>

namespace kostrel::series_tool {

enum class output_format { csv, json, none };

struct series_options {
  std::string table = std::string(kostrel::default_table_name);
  double from = 0;     // years AD
  double to = 1900;    // years AD
  double step = 5;     // years
  std::string step_text = "5";  // as typed
  std::optional<std::string> epochs_file;  // "-": standard input
  std::optional<std::string> column;       // the epochs file is a CSV table, its epochs in this column
  char separator = 0;                      // of that table; 0: detected
  char decimal = '.';                      // the numbers' decimal mark: '.' or a comma
  bool decimal_given = false;  // --decimal given: no thousands point is asked about
  output_format format = output_format::csv;
  std::optional<std::string> output_file; // the CSV or JSON there instead of on standard output
  std::optional<std::string> plot_file;   // .svg, .pdf or .png
  plot_style plot;                        // its format (from the name), title and size
  std::optional<int> decimals;           // the CSV's values rounded as the report rounds; none: shortest
  unsigned threads = 1;  // 0: one per processor
};

// The places --decimals allows: max_decimals (kostrel/limits.h), as the
// report's rule shows 16 significant digits at most.

struct early_exit {
  std::string text;
};

// The usage line, as standard error shows it after a usage error.
extern const std::string_view usage_line;

series_options parse_options(int argc, const char* const* argv);

}  // namespace kostrel::series_tool
