#include "model/run.h"

#include <string_view>

#include "model/coef_table.h"
#include "model/gauss_coefficients.h"
#include "model/report.h"
#include "textio/console.h"
#include "textio/file_connection.h"
#include "textio/free_form_reader.h"
#include "textio/run_end.h"

namespace model {
namespace {

// Fixed storage for the whole run.
textio::file_connection g_report;
gauss_coefficients g_result;
double g_time = 0;  // years AD; an answer that assigns nothing keeps it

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
double ask_epoch() {
  for (;;) {
    textio::put_console_line("Give Time (0 to 1900 AD):");
    textio::read_free_form(textio::console_source(), &g_time, 1);
    textio::put_console_line(" ");
    if (!(g_time >= 0.0) || !(g_time <= 1900.0)) {
      textio::put_console_line("Time is between 0 and 1900 AD");
      continue;
    }
    return g_time;
  }
}

}  // namespace

void run() {
  textio::connect_file(g_report, kReportFileName, textio::file_use::write, kTableFileName);
  write_report_header(g_report);
  show_banner();
  double time = ask_epoch();
  load_coef_table();
  write_report_epoch_block(g_report, time);
  compute_gauss_coefficients(time, coef_table, g_result);
  write_report_coefficients(g_report, g_result.gh, g_result.egh);
  textio::close_file(g_report);
  textio::end_run();
}

}  // namespace model
