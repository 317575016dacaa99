#include "program/run.h"

#include <string_view>

#include "program/table_file.h"
#include "core/gauss_coefficients.h"
#include "program/report.h"
#include "program/console.h"
#include "program/file_connection.h"
#include "program/run_end.h"
#include "program/run_sources.h"

namespace model {
namespace {

constexpr std::string_view kBanner[] = {
    "            ** KOSTREL.J-41 **",
    "Directional and Intensity Archaeomagnetic Prediction",
    "             for Europe            ",
    "         for the last 2000 years",
    " ",
    "       ** SCH Gauss Coefficients **",
    "      Time : 0 to 1900 AD (years)",
    " ",
};

void show_banner() {
  for (std::string_view line : kBanner) textio::put_console_line(line);
}

// Asks until a readable answer lies in 0..1900. Only a value outside the
// range asks again; an unreadable answer or the end of input ends the run.
// An answer that assigns nothing keeps the epoch as it was: 0 at first,
// or the refused value after a refusal.
double ask_epoch() {
  double time = 0;  // years AD
  for (;;) {
    textio::put_console_line("Give Time (0 to 1900 AD):");
    textio::read_free_form(textio::console_source(), &time, 1);
    textio::put_console_line(" ");
    if (!model::in_model(time)) {
      textio::put_console_line("Time is between 0 and 1900 AD");
      continue;
    }
    return time;
  }
}

[[noreturn]] void fail_computation(math_status status) {
  textio::fail_run(textio::failure_kind::math,
                   status == math_status::power_overflow ? textio::failure::math_power_overflow
                                                         : textio::failure::math_overflow,
                   {});
}

}  // namespace

void run() {
  // Fixed storage for the whole run: the report's connection with its
  // buffer and the table, neither of them on the heap.
  static textio::file_connection report;
  static coef_table_type table;

  textio::connect_file(report, kReportFileName, textio::file_use::write, kTableFileName);
  write_report_header(report);
  show_banner();
  double time = ask_epoch();
  load_coef_table(table);
  write_report_epoch_block(report, time);
  gauss_coefficients result;
  if (math_status st = compute_gauss_coefficients(time, table, result); st != math_status::ok)
    fail_computation(st);
  write_report_coefficients(report, result.gh, result.egh);
  textio::close_file(report);
  textio::end_run();
}

}  // namespace model
