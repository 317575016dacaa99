// The epoch dialog on a terminal (a pseudo-terminal: standard input and
// output are character devices, so the console is interactive). What is
// compared is what a person sees: the program's CR LF shows as "\r\r\n"
// (the terminal adds a CR to every LF), typed text is echoed and Enter
// echoes as "\r\n".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "e2e/e2e_support.h"
#include "program/failure_report.h"

namespace {

using e2e::on_terminal;

// Everything up to the first prompt, with the line end the waiting read
// writes before the person types: the answer goes on the line below.
std::string shown_until_first_prompt() {
  std::string program_bytes;
  for (const std::string& line : e2e::banner_lines()) program_bytes += line + "\r\n";
  program_bytes += std::string(e2e::kPrompt) + "\r\n";
  return on_terminal(program_bytes);
}

// After a typed answer (echoed with its Enter) the one-blank line follows
// directly: the Enter has already ended the answer's line.
std::string shown_after_refused(const std::string& answer) {
  return answer + "\r\n" + on_terminal(std::string(" \r\n") + e2e::kRefusal + "\r\n" + e2e::kPrompt + "\r\n");
}
std::string shown_after_accepted(const std::string& answer) {
  return answer + "\r\n" + on_terminal(std::string(" \r\n") + e2e::kStop + "\r\n\r\n");
}

TEST(Terminal, AnswersGoOnTheLineBelowThePrompt) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::pty_session session(dir.path());

  // The owed line end is on the screen before anything is typed.
  std::string first = shown_until_first_prompt();
  EXPECT_EQ(session.read_until(first), first);

  session.type("2000\r");
  std::string refused = shown_after_refused("2000");
  EXPECT_EQ(session.read_until(refused), refused);

  session.type("1502.5\r");
  int status = session.wait_end();
  EXPECT_EQ(session.shown(), first + refused + shown_after_accepted("1502.5"));
  EXPECT_EQ(session.err(), "");
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
}

// Typed lines that end the run at the first prompt. Standard error is a
// pipe here; the terminal shows the typed line, then the line end still
// owed by the prompt (the read has not finished a line).
struct ending_case {
  const char* what;
  std::string keys;
  kostrel::core::failure failure;
};

const ending_case kEnding[] = {
    // 131 characters: one more than a typed line may hold.
    {"line of 131 characters", "1500" + std::string(127, ' ') + "\r", kostrel::core::failure::line_too_long},
    // Ctrl+D at the start of a line: the terminal reports the end of input.
    {"Ctrl+D", "\x04", kostrel::core::failure::end_of_file},
    // Ctrl+V quotes the next key, so Ctrl+Z reaches the line as byte 26
    // instead of suspending the program: the end-of-file character.
    {"Ctrl+Z at the end of a line", "1900\x16\x1a\r", kostrel::core::failure::end_of_file},
    {"Ctrl+Z alone on a line", "\x16\x1a\r", kostrel::core::failure::end_of_file},
};

TEST(Terminal, LineTooLongAndTheEndOfInputEndTheRun) {
  for (const ending_case& c : kEnding) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    e2e::pty_session session(dir.path());
    std::string first = shown_until_first_prompt();
    ASSERT_EQ(session.read_until(first), first);
    session.type(c.keys);
    int status = session.wait_end();
    EXPECT_EQ(session.err(), e2e::failure_frame(c.failure, "CON"));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The run ended at the prompt: one more line end, no closing message.
    EXPECT_EQ(session.shown().substr(session.shown().size() - 3), "\r\r\n");
    EXPECT_EQ(session.shown().find(e2e::kStop), std::string::npos);
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::crlf_text(e2e::report_header_lines()));
  }
}

TEST(Terminal, LineOf130CharactersIsAccepted) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::pty_session session(dir.path());
  std::string first = shown_until_first_prompt();
  ASSERT_EQ(session.read_until(first), first);
  std::string line = "1502.5" + std::string(124, ' ');
  ASSERT_EQ(line.size(), 130u);
  session.type(line + "\r");
  int status = session.wait_end();
  EXPECT_EQ(session.shown(), first + shown_after_accepted(line));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
}

// Ctrl+C at the prompt: the program installs no handler, so the interrupt
// ends the process. The header lines were still in the report's buffer:
// the report file exists and is empty.
TEST(Terminal, InterruptAtThePromptEndsTheProcess) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::pty_session session(dir.path());
  std::string first = shown_until_first_prompt();
  ASSERT_EQ(session.read_until(first), first);
  session.type("\x03");
  int status = session.wait_end();
  ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(session.shown().find(e2e::kStop), std::string::npos);
  EXPECT_EQ(session.err(), "");
  ASSERT_TRUE(e2e::file_exists(dir / e2e::kReportName));
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), "");
}

}  // namespace
