// Input that never ends, and typed lines whatever standard output is: the
// program gives its failure report instead of reading without bound, and
// nothing typed for it is left over for the next program on the terminal.
// Each run goes through real pipes, devices and a pseudo-terminal; a shell
// builds the pipelines, as a user's would.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

// Runs `script` with sh in `dir`; "$0" in it is the program. The run is cut
// off by timeout(1) after a minute, so a program that reads for ever fails
// the test instead of hanging it (status 124).
int run_shell(const std::string& dir, const std::string& script) {
  std::string command = "cd '" + dir + "' && timeout 60 sh -c '" + script + "' '" + KOSTREL_BINARY + "'";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EndlessInput, ValueTextEndsAfter260Characters) {
  struct endless_case {
    const char* what;
    const char* script;  // writes the program's status to status.txt
    kostrel::core::failure failure;
    const char* name;
  } const cases[] = {
      // The table is a link to an endless device of NUL bytes: one value
      // text that would never end.
      {"table linked to /dev/zero",
       "ln -s /dev/zero SCH_coeff_J-41.inp; echo 5 | \"$0\" >out.txt 2>err.txt; echo $? >status.txt",
       kostrel::core::failure::invalid_number, "SCH_coeff_J-41.inp"},
      // Standard input from an endless pipe without a separator.
      {"endless answer", "yes x | tr -d \"\\n\" | { \"$0\" >out.txt 2>err.txt; echo $? >status.txt; }",
       kostrel::core::failure::invalid_number, "CON"},
      // A character device as standard input gives typed lines: the first
      // chunk of 131 bytes without a line feed is a line too long.
      {"answer from /dev/zero", "{ \"$0\" </dev/zero 2>err.txt; echo $? >status.txt; } | cat >out.txt",
       kostrel::core::failure::line_too_long, "CON"},
  };
  for (const endless_case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    if (std::string(c.what) != "table linked to /dev/zero") e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    EXPECT_EQ(run_shell(dir.path(), c.script), 0);
    EXPECT_EQ(e2e::read_file(dir / "status.txt"), "1\n");
    EXPECT_EQ(e2e::read_file(dir / "err.txt"), e2e::failure_frame(c.failure, c.name));
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::crlf_text(e2e::report_header_lines()));
  }
}

// In the child: standard output into out.txt of the working directory,
// and a guard against a program that never ends.
void output_to_file() {
  int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || dup2(out, 1) != 1) _exit(125);
  close(out);
  e2e::hang_guard();
}

// Typed at a terminal with standard output redirected to a file: the
// typed-line rules hold as they do with both on the terminal.
TEST(TypedLines, RulesHoldWithStandardOutputRedirected) {
  const struct {
    const char* what;
    std::string keys;
    kostrel::core::failure failure;
  } cases[] = {
      {"line of 200 characters", "1500" + std::string(196, ' ') + "\r",
       kostrel::core::failure::line_too_long},
      {"Ctrl+Z at the end of a line", "1900\x16\x1a\r", kostrel::core::failure::end_of_file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    e2e::pty_session session(dir.path(), output_to_file);
    // The banner and prompt go to the file; typing may start at once, the
    // terminal keeps the line until the program reads it.
    session.type(c.keys);
    int status = session.wait_end();
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(session.err(), e2e::failure_frame(c.failure, "CON"));
    // The dialog as redirected output shows it, and the line end after it.
    EXPECT_EQ(e2e::read_file(dir / "out.txt"), e2e::redirected_dialog(0) + "\r\n");
  }

  // A line of 130 characters is accepted there too.
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::pty_session session(dir.path(), output_to_file);
  session.type("1502.5" + std::string(124, ' ') + "\r");
  int status = session.wait_end();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
}

// After an over-long typed line the next program reading the terminal (a
// shell's read here) gets what is typed next, not the rest of that line.
TEST(TypedLines, RestOfAnOverlongLineIsNotLeftForTheNextProgram) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::pty_session session(dir.path(), e2e::hang_guard,
                           "\"$0\"; echo \"status $?\"; read rest; echo \"next read [$rest]\"");
  ASSERT_NE(session.read_until(std::string(e2e::kPrompt) + "\r\r\n").find(e2e::kPrompt), std::string::npos);
  session.type("1000" + std::string(140, ' ') + "echo LEAKED\r");
  // "status 1" shows once the program has ended, its report written.
  session.read_until("status 1\r\n");
  session.type("clean\r");
  session.wait_end();
  EXPECT_EQ(session.err(), e2e::failure_frame(kostrel::core::failure::line_too_long, "CON"));
  EXPECT_NE(session.shown().find("next read [clean]"), std::string::npos) << session.shown();
  EXPECT_EQ(session.shown().find("next read [ "), std::string::npos) << session.shown();
}

}  // namespace
