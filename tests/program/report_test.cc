// The report's three blocks, byte for byte, on a real file.
#include "program/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/scratch_dir.h"
#include "program/file_connection.h"

namespace {

// A fresh temporary directory as the working directory for one test.
class ReportFile : public ::testing::Test {
 protected:
  std::string contents() { return test_support::read_file(kostrel::program::kReportFileName); }
  test_support::scratch_workdir workdir_;
};

// The body of the report for time 1502.5 and made-up coefficients; each
// line's expected text is the rendering of its fields: (5,0) for k and m,
// (12,4) for coefficients, (24,4) for the error of an m = 0 line. 0.03125 is
// an exact tie and rounds up to .0313; −0 shows without a sign.
TEST_F(ReportFile, BodyForTheMadeUpExample) {
  const double gh[] = {-123.4567, 45.6789, -7.25, 3.125, 0.0625, -0.5, 2, 6.5, -0.0};
  const double egh[] = {12.3456, 0.5, 0.75, 1.5, 0.03125, 0, 10, 0.25, 0};
  kostrel::program::file_connection report;
  kostrel::program::connect_file(report, kostrel::program::kReportFileName,
                                 kostrel::program::file_use::write);
  kostrel::core::write_report_epoch_block(kostrel::program::report_sink(report), 1502.5);
  kostrel::core::write_report_coefficients(kostrel::program::report_sink(report), gh, egh);
  kostrel::program::close_file(report);
  const std::string expected =
      "Time:  1502.5AD\r\n"
      " \r\n"
      "                            *Errors at 95% of confidence\r\n"
      " \r\n"
      " \r\n"
      "   k    m          gkm         hkm        egkm        ehkm\r\n"
      "   0.   0.   -123.4567                 12.3456\r\n"
      "   1.   0.     45.6789                   .5000\r\n"
      "   1.   1.     -7.2500      3.1250       .7500      1.5000\r\n"
      "   2.   0.       .0625                   .0313\r\n"
      "   2.   1.      -.5000      2.0000       .0000     10.0000\r\n"
      "   2.   2.      6.5000       .0000       .2500       .0000\r\n";
  EXPECT_EQ(contents(), expected);
}

TEST_F(ReportFile, EpochLineEdges) {
  struct epoch_case {
    double time;
    const char* line;
  } const cases[] = {
      {0.0, "Time:      .0AD"},    {1900.0, "Time:  1900.0AD"},
      {1899.96, "Time:  1900.0AD"}, {0.05, "Time:      .1AD"},
      {-0.0, "Time:      .0AD"},
  };
  for (const epoch_case& c : cases) {
    kostrel::program::file_connection report;
    kostrel::program::connect_file(report, kostrel::program::kReportFileName,
                                   kostrel::program::file_use::write);
    kostrel::core::write_report_epoch_block(kostrel::program::report_sink(report), c.time);
    kostrel::program::close_file(report);
    std::string text = contents();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), c.line) << c.time;
  }
}

// Ten header lines: title, subtitle, a blank line, five citation lines, two
// blank lines. The lines other than the citation come to 574 bytes in a
// whole report; the header's share of them is 49 + 44 + 3·1 plus 2 per line.
TEST_F(ReportFile, HeaderHasTenLines) {
  kostrel::program::file_connection report;
  kostrel::program::connect_file(report, kostrel::program::kReportFileName,
                                 kostrel::program::file_use::write);
  kostrel::core::write_report_header(kostrel::program::report_sink(report));
  kostrel::program::close_file(report);
  std::string text = contents();
  std::size_t lines = 0, citation_bytes = 0, at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    ++lines;
    if (lines >= 4 && lines <= 8) {
      citation_bytes += end - at + 2;
      EXPECT_GT(end, at) << "citation line " << lines << " is empty";
    }
    at = end + 2;
  }
  EXPECT_EQ(lines, 10u);
  EXPECT_EQ(text.substr(0, 51), "      KOSTREL.J-41 Regional Archaeomagnetic Model\r\n");
  EXPECT_EQ(text.substr(51, 46), "          for Europe for the last 2000 years\r\n");
  EXPECT_EQ(text.substr(97, 3), " \r\n");
  EXPECT_EQ(text.substr(text.size() - 6), " \r\n \r\n");
  EXPECT_EQ(text.size() - citation_bytes, 51u + 46u + 3u * 3u);
}

}  // namespace
