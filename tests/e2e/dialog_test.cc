// The epoch dialog with standard input and output redirected: the exact
// bytes of standard output, standard error and the exit status for
// accepted, refused and unreadable answers and for the end of the input.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "program/failure_report.h"

namespace {

using e2e::crlf_lines;
using e2e::redirected_dialog;
using e2e::redirected_normal_run;

// Answers that end in an accepted epoch. `rejected` counts the answers that
// were refused first; `time_line` is line 11 of the report, which shows the
// epoch that was accepted in the field (7, 1).
struct accepted_case {
  const char* what;
  std::string input;
  int rejected;
  const char* time_line;
};

const accepted_case kAccepted[] = {
    {"plain answer", "1502.5\n", 0, "Time:  1502.5AD"},
    {"refused below and above, then accepted", "2000\n-1\n1900.0001\n-0.0001\n1500\n", 4,
     "Time:  1500.0AD"},
    {"bounds are inside: 0", "0\n", 0, "Time:      .0AD"},
    {"bounds are inside: 1900", "1900\n", 0, "Time:  1900.0AD"},
    {"negative zero passes the first check", "-0\n", 0, "Time:      .0AD"},
    // A null value assigns nothing: the epoch keeps its start value 0.
    {"a comma alone", ",\n", 0, "Time:      .0AD"},
    {"a slash alone", "/\n", 0, "Time:      .0AD"},
    // ... and after a refused answer it keeps the refused value.
    {"comma and slash keep a refused value", "2000\n,\n/\n1900\n", 3, "Time:  1900.0AD"},
    // Only the first number of a line is read; the rest of the line is gone.
    {"two numbers on one line", "2000 1000\n500\n", 1, "Time:   500.0AD"},
    {"blank lines before the answer", "\n   \n\t\n\n  1234.5  \n", 0, "Time:  1234.5AD"},
    {"last line without a line end", "1500", 0, "Time:  1500.0AD"},
    {"CR LF line ends", "2000\r\n1500\r\n", 1, "Time:  1500.0AD"},
    {"repeat count", "3*1500\n", 0, "Time:  1500.0AD"},
    {"exponent without a letter", "1.5+3\n", 0, "Time:  1500.0AD"},
};

TEST(Dialog, AcceptedAnswersGiveTheExactConsoleBytes) {
  for (const accepted_case& c : kAccepted) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    e2e::run_result r = e2e::run_program(dir.path(), c.input);
    EXPECT_EQ(r.out, redirected_normal_run(c.rejected));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.exit_status(), 0);
    std::vector<std::string> report = crlf_lines(e2e::read_file(dir / e2e::kReportName));
    ASSERT_EQ(report.size(), 22u);
    EXPECT_EQ(report[10], c.time_line);
  }
}

// Answers that end the run at the prompt. The report keeps its ten header
// lines, the table file is never touched, and standard output gets exactly
// one line end after the dialog: the one the prompt still owed.
struct failing_case {
  const char* what;
  std::string input;
  int rejected;
  kostrel::core::failure failure;
};

const failing_case kFailing[] = {
    {"not a number", "abc\n", 0, kostrel::core::failure::invalid_number},
    {"beyond the double range", "1E400\n", 0, kostrel::core::failure::number_overflow},
    {"a quoted text", "'1500'\n", 0, kostrel::core::failure::wrong_kind_of_item},
    {"no input at all", "", 0, kostrel::core::failure::end_of_file},
    {"blank lines only", "\n \n\n", 0, kostrel::core::failure::end_of_file},
    {"input ends after a refused answer", "2000\n", 1, kostrel::core::failure::end_of_file},
    {"unreadable after refused answers", "-5\n2000\n1.5Q3\n", 2, kostrel::core::failure::invalid_number},
};

TEST(Dialog, UnreadableAnswersAndTheEndOfInputEndTheRun) {
  for (const failing_case& c : kFailing) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::run_result r = e2e::run_program(dir.path(), c.input);
    EXPECT_EQ(r.err, e2e::failure_frame(c.failure, "CON"));
    EXPECT_EQ(r.out, redirected_dialog(c.rejected) + "\r\n");
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.exit_status(), 1);
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::crlf_text(e2e::report_header_lines()));
    EXPECT_FALSE(e2e::file_exists(dir / e2e::kTableName));
  }
}

}  // namespace
