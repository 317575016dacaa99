// The program's command line: `--help` and `--version` alone answer on
// standard output and end before any file is touched; every other command
// line is ignored and the run is the usual one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

TEST(CommandLine, HelpAndVersionAnswerAndTouchNoFile) {
  const struct {
    const char* argument;
    const char* out;
  } cases[] = {
      {"--help",
       "usage: kostrel [--help | --version]\n"
       "\n"
       "Evaluates the regional archaeomagnetic field model KOSTREL.J-41 for Europe\n"
       "at one epoch, 0 to 1900 AD. Run it with no arguments in the directory that\n"
       "holds the table SCH_coeff_J-41.inp: it asks for the epoch in years AD and\n"
       "writes the nine Gauss coefficients and their 95% errors (nT) into the\n"
       "report coeff_kostrel.j-41.dat there, which each run rewrites.\n"
       "\n"
       "  --help     print this text and exit\n"
       "  --version  print the version and exit\n"
       "\n"
       "Many epochs at once, as CSV, JSON or a plot: kostrel-series.\n"
       "The whole story: man kostrel.\n"},
      {"--version", "kostrel 1.0.0\n"},  // project(VERSION) in CMakeLists.txt
  };
  for (const auto& c : cases) {
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kReportName, "the last report\r\n");
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::captured, {}, {c.argument});
    EXPECT_EQ(r.exit_status(), 0) << c.argument;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), "the last report\r\n") << c.argument;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{e2e::kReportName}) << "no table was created";
  }
}

TEST(CommandLine, AnyOtherArgumentsAreIgnored) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--help", "x"}, {"-h"}, {"--Help"}, {"1502.5"},
                                        {"--version", "--help"}}) {
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::captured, {}, args);
    EXPECT_EQ(r.exit_status(), 0) << args[0];
    EXPECT_EQ(r.out, e2e::redirected_normal_run(0)) << args[0];
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5()) << args[0];
  }
}

}  // namespace
