// The report file of whole runs: byte for byte on the hand-made table, the
// row each epoch selects, the bundled example table at 1502.5 AD against an
// independent computation, and arithmetic overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "kostrel/kostrel.h"
#include "program/failure_report.h"

namespace {

using e2e::crlf_lines;

TEST(Report, HandTableAt1502_5IsExact) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.out, e2e::redirected_normal_run(0));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status(), 0);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
}

// The library's report is the program's file, byte for byte: the hand-made
// table and the bundled one, at the ends, a node and between nodes (the
// program reads the typed text as the library's parse_number does).
TEST(Report, LibraryReportIsTheProgramsFile) {
  const struct {
    std::string name;
    std::string text;
  } kTables[] = {{"hand", e2e::hand_table()}, {"bundled", e2e::example_table()}};
  for (const auto& t : kTables) {
    const kostrel::table table = kostrel::parse_table(t.text);
    for (const char* epoch : {"0", "1900", "1500", "1502.5", "0.1", "1899.96"}) {
      SCOPED_TRACE(t.name + " at " + epoch);
      e2e::scratch_dir dir;
      e2e::write_file(dir / e2e::kTableName, t.text);
      e2e::run_result r = e2e::run_program(dir.path(), std::string(epoch) + "\n");
      ASSERT_EQ(r.exit_status(), 0);
      EXPECT_EQ(kostrel::report(table, kostrel::parse_number(epoch)), e2e::read_file(dir / e2e::kReportName));
    }
  }
  EXPECT_EQ(kostrel::report(kostrel::parse_table(e2e::hand_table()), 1502.5), e2e::hand_report_1502_5());
  EXPECT_THROW(kostrel::report(kostrel::parse_table(e2e::hand_table()), 1900.5), kostrel::error);
}

// Line 17 shows gh(1) = c1 and egh(1) = c2·c11 (c12 = 0, c2 = 1). In the
// hand-made table row i has c1 = 40000 + i and c11 = 256, except rows 301
// (40950, 250) and 302 (40970, 262), so c1 names the row(s) used.
TEST(Report, EachEpochSelectsItsRows) {
  const struct {
    const char* epoch;
    const char* line17;
    const char* why;
  } kCases[] = {
      {"0", "   0.   0.  40001.0000                256.0000", "row 1 alone"},
      {"0.1", "   0.   0.  40001.0200                256.0000", "rows 1, 2 at weight 0.02"},
      {"1500", "   0.   0.  40950.0000                250.0000", "row 301 alone, not blended with 300"},
      {"1899.9", "   0.   0.  40380.9800                256.0000", "rows 380, 381 at weight 0.98"},
      {"1900", "   0.   0.  40381.0000                256.0000", "row 381 alone"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.epoch) + ": " + c.why);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    e2e::run_result r = e2e::run_program(dir.path(), std::string(c.epoch) + "\n");
    EXPECT_EQ(r.exit_status(), 0);
    std::vector<std::string> report = crlf_lines(e2e::read_file(dir / e2e::kReportName));
    ASSERT_EQ(report.size(), 22u);
    EXPECT_EQ(report[16], c.line17);
  }
}

// The bundled table at 1502.5 AD: every printed value against the same
// computation done here from strtod's reading of the file, to within half a
// unit of the fourth decimal (plus a hair for the binary values).
TEST(Report, ExampleTableAt1502_5MatchesAnIndependentComputation) {
  const std::string table = e2e::example_table();
  ASSERT_FALSE(table.empty()) << "the example table is missing from the source tree";
  std::vector<double> values;
  for (const char* p = table.c_str(); *p != '\0';) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) break;
    values.push_back(v);
    p = end;
  }
  ASSERT_EQ(values.size(), 7620u);

  // 1502.5 AD: row_pos 301.5, rows 301 and 302 (1-based) at weight 0.5.
  double c[21];
  for (int j = 1; j <= 20; ++j) {
    double lower = values[300 * 20 + (j - 1)], upper = values[301 * 20 + (j - 1)];
    c[j] = 0.5 * (upper - lower) + lower;
  }
  double gh[10], egh[10];
  gh[1] = c[1];
  for (int i = 2; i <= 9; ++i) gh[i] = -(c[i + 1] * c[1]);
  for (int i = 1; i <= 9; ++i) egh[i] = std::sqrt(c[i + 1] * c[i + 1] * c[11] * c[11] + c[i + 11] * c[i + 11] * c[1] * c[1]);

  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, table);
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  ASSERT_EQ(r.exit_status(), 0) << r.err;
  std::vector<std::string> report = crlf_lines(e2e::read_file(dir / e2e::kReportName));
  ASSERT_EQ(report.size(), 22u);
  EXPECT_EQ(report[10], "Time:  1502.5AD");

  // Which values each coefficient line holds after k and m (report order).
  const struct {
    std::size_t line;
    std::vector<double> shown;
    std::size_t length;
  } kLines[] = {
      {16, {0, 0, gh[1], egh[1]}, 46},
      {17, {1, 0, gh[2], egh[2]}, 46},
      {18, {1, 1, gh[3], gh[4], egh[3], egh[4]}, 58},
      {19, {2, 0, gh[5], egh[5]}, 46},
      {20, {2, 1, gh[6], gh[7], egh[6], egh[7]}, 58},
      {21, {2, 2, gh[8], gh[9], egh[8], egh[9]}, 58},
  };
  for (const auto& l : kLines) {
    const std::string& text = report[l.line];
    SCOPED_TRACE(text);
    EXPECT_EQ(text.size(), l.length);
    const char* p = text.c_str();
    for (double expected : l.shown) {
      char* end = nullptr;
      double shown = std::strtod(p, &end);
      ASSERT_NE(end, p);
      EXPECT_NEAR(shown, expected, 0.5e-4 + 1e-9 * std::fabs(expected));
      p = end;
    }
  }
}

// Values beyond about 1.34e154 overflow a square (M6203); a product of two
// large values overflows in the derivation of gh (M6104). The report keeps
// the 16 lines written before the computation: header and epoch block.
TEST(Report, OverflowEndsTheRunAfterTheEpochBlock) {
  const struct {
    const char* what;
    int col;
    const char* value;
    kostrel::core::failure failure;
  } kCases[] = {
      {"c11 = 2e154: its square exceeds the largest double", 11, "2e154",
       kostrel::core::failure::math_power_overflow},
      {"c1 = 1e300 times c3 = 0.4375e10", 3, "0.4375e10", kostrel::core::failure::math_overflow},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    const int col = c.col;
    const std::string value = c.value;
    e2e::write_file(dir / e2e::kTableName, e2e::make_table([&](int i, int j) -> std::string {
                      if (j == col) return value;
                      if (col == 3 && j == 1) return "1e300";
                      return e2e::hand_table_cell(i, j);
                    }));
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
    EXPECT_EQ(r.err, e2e::failure_frame(c.failure));
    EXPECT_EQ(r.out, e2e::redirected_dialog(0) + "\r\n \r\n");
    EXPECT_EQ(r.exit_status(), 1);
    std::vector<std::string> expected = e2e::report_header_lines();
    for (const std::string& line : e2e::epoch_block_lines("Time:  1502.5AD")) expected.push_back(line);
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::crlf_text(expected));
  }
}

// The (0,0) error's sum under the root is the largest double itself: a
// value (1.3407807929942596e+154, beyond the field: asterisks), and the run
// goes on to the end.
TEST(Report, ASumEqualToTheLargestDoubleIsAValue) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::make_table([](int, int j) -> std::string {
                    switch (j) {
                      case 1: return "9.9895953610111751e+145";
                      case 2: return "4.0740719526689717e+90";
                      case 11: return "3.2910091146424121e+63";
                      case 12: return "1.4142135623730951e+00";
                      default: return "0";
                    }
                  }));
  e2e::run_result r = e2e::run_program(dir.path(), "1000\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status(), 0);
  std::vector<std::string> report = crlf_lines(e2e::read_file(dir / e2e::kReportName));
  ASSERT_EQ(report.size(), 22u);
  EXPECT_EQ(report[16], "   0.   0.************************************");
  EXPECT_EQ(report[17], "   1.   0.       .0000                   .0000");
}

}  // namespace
