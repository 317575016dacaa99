#include "program/run.h"

#include <string_view>

#include "core/gauss_coefficients.h"
#include "program/console.h"
#include "program/failure_report.h"
#include "program/file_connection.h"
#include "program/input_sources.h"
#include "program/report.h"
#include "program/table_file.h"

namespace kostrel::program {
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
  for (std::string_view line : kBanner) program::put_console_line(line);
}

// Asks until a readable answer lies in 0..1900. Only a value outside the
// range asks again; an unreadable answer or the end of input ends the run.
// An answer that assigns nothing keeps the epoch as it was: 0 at first,
// or the refused value after a refusal.
double ask_epoch() {
  double time = 0;  // years AD
  for (;;) {
    program::put_console_line("Give Time (0 to 1900 AD):");
    core::read_free_form(program::console_source(), &time, 1);
    program::put_console_line(" ");
    if (!core::in_model(time)) {
      program::put_console_line("Time is between 0 and 1900 AD");
      continue;
    }
    return time;
  }
}

[[noreturn]] void fail_computation(core::math_status status) {
  program::fail_run(program::failure_kind::math,
                    status == core::math_status::power_overflow ? core::failure::math_power_overflow
                                                                : core::failure::math_overflow,
                    {});
}

}  // namespace

void run() {
  // Fixed storage for the whole run: the report's connection with its
  // buffer and the table, neither of them on the heap.
  static program::file_connection report;
  static core::coef_table table;

  program::connect_file(report, kReportFileName, program::file_use::write, core::kTableFileName);
  const core::record_sink records = program::report_sink(report);
  core::write_report_header(records);
  show_banner();
  double time = ask_epoch();
  program::load_coef_table(table);
  core::write_report_epoch_block(records, time);
  core::gauss_coefficients result;
  if (core::math_status st = compute_gauss_coefficients(time, table, result); st != core::math_status::ok)
    fail_computation(st);
  core::write_report_coefficients(records, result.gh, result.egh);
  program::close_file(report);
  program::end_run();
}

}  // namespace kostrel::program
