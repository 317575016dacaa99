// The program's command line: `-h`, `--help` and `--version` alone answer
// on standard output and end before any file is touched; every other
// command line is ignored and the run is the usual one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

constexpr const char* kUsage =
    "usage: kostrel [-h | --help | --version]\n"
    "\n"
    "Evaluates the regional archaeomagnetic field model KOSTREL.J-41 for Europe\n"
    "at one epoch, 0 to 1900 AD. Run it with no arguments in the directory that\n"
    "holds the table SCH_coeff_J-41.inp: it asks for the epoch in years AD and\n"
    "writes the nine Gauss coefficients and their 95% errors (nT) into the\n"
    "report coeff_kostrel.j-41.dat there, which each run rewrites.\n"
    "\n"
    "  -h, --help  print this text and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Many epochs at once, as CSV, JSON or a plot: kostrel-series.\n"
    "The whole story: man kostrel.\n";

// Each command line, and what it prints: its answer, or nullptr for the
// usual run (the dialog, answered with 1502.5).
TEST(CommandLine, OnlyTheProgramsOwnWordsAloneAnswer) {
  const struct {
    std::vector<std::string> args;
    const char* answer;
  } cases[] = {
      {{"-h"}, kUsage},
      {{"--help"}, kUsage},
      {{"--version"}, "kostrel 1.0.0\n"},  // project(VERSION) in CMakeLists.txt
      {{"-x"}, nullptr},
      {{"-H"}, nullptr},
      {{"--Help"}, nullptr},
      {{"-help"}, nullptr},
      {{"--h"}, nullptr},
      {{"-h", "-h"}, nullptr},
      {{"--help", "x"}, nullptr},
      {{"-h", "--version"}, nullptr},
      {{"--version", "--help"}, nullptr},
      {{"1502.5"}, nullptr},
      {{""}, nullptr},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " [" + arg + "]";
    SCOPED_TRACE("kostrel" + line);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    e2e::write_file(dir / e2e::kReportName, "the last report\r\n");
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::captured, {}, c.args);
    EXPECT_EQ(r.exit_status(), 0);
    EXPECT_EQ(r.err, "");
    if (c.answer != nullptr) {
      EXPECT_EQ(r.out, c.answer);
      EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), "the last report\r\n") << "the last report is kept";
    } else {
      EXPECT_EQ(r.out, e2e::redirected_normal_run(0));
      EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
    }
  }
}

// An answer touches no file: a missing table is not created.
TEST(CommandLine, AnAnswerCreatesNoFile) {
  for (const char* arg : {"-h", "--help", "--version"}) {
    SCOPED_TRACE(arg);
    e2e::scratch_dir dir;
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::captured, {}, {arg});
    EXPECT_EQ(r.exit_status(), 0);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
  }
}

}  // namespace
