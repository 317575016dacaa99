// Input that never ends, and typed lines whatever standard output is: the
// program gives its failure report instead of reading without bound, and
// nothing typed for it is left over for the next program on the terminal.
// Each run goes through real pipes, devices and a pseudo-terminal; a shell
// builds the pipelines, as a user's would.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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
    textio::failure failure;
    const char* name;
  } const cases[] = {
      // The table is a link to an endless device of NUL bytes: one value
      // text that would never end.
      {"table linked to /dev/zero", "ln -s /dev/zero SCH_coeff_J-41.inp; echo 5 | \"$0\" >out.txt 2>err.txt; echo $? >status.txt",
       textio::failure::invalid_number, "SCH_coeff_J-41.inp"},
      // Standard input from an endless pipe without a separator.
      {"endless answer", "yes x | tr -d \"\\n\" | { \"$0\" >out.txt 2>err.txt; echo $? >status.txt; }",
       textio::failure::invalid_number, "CON"},
      // A character device as standard input gives typed lines: the first
      // chunk of 131 bytes without a line feed is a line too long.
      {"answer from /dev/zero", "{ \"$0\" </dev/zero 2>err.txt; echo $? >status.txt; } | cat >out.txt",
       textio::failure::line_too_long, "CON"},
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

// The program, or a shell script around it, on a pseudo-terminal as its
// standard input. Standard output goes to the terminal or to out.txt,
// standard error to err.txt.
class typed_session {
 public:
  typed_session(const std::string& dir, bool stdout_to_file, const char* script = nullptr) : dir_(dir) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      if (stdout_to_file) {
        int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
      }
      alarm(60);  // a program that never ends is ended, and the test fails on its status
      if (script != nullptr)
        execl("/bin/sh", "sh", "-c", script, KOSTREL_BINARY, static_cast<char*>(nullptr));
      else
        execl(KOSTREL_BINARY, KOSTREL_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~typed_session() {
    if (!waited_) {
      kill(pid_, SIGKILL);
      wait_end();
    }
    close(master_);
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads the terminal until `text` has appeared in it (or 30 s passed).
  bool wait_for_shown(const std::string& text) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (shown_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until || !read_some()) return false;
    }
    return true;
  }

  // Waits until standard error has received something.
  bool wait_for_error_output() {
    for (int i = 0; i < 3000; ++i) {
      if (!e2e::read_file(dir_ + "/err.txt").empty()) return true;
      read_some(10);
    }
    return false;
  }

  int wait_end() {
    while (read_some()) {
    }
    int status = -1;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    return status;
  }

  const std::string& shown() const { return shown_; }

 private:
  bool read_some(int wait_ms = 30000) {
    struct pollfd p = {master_, POLLIN, 0};
    int ready = poll(&p, 1, wait_ms);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return wait_ms < 30000;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    shown_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  std::string dir_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool waited_ = false;
  std::string shown_;
};

// Typed at a terminal with standard output redirected to a file: the
// typed-line rules hold as they do with both on the terminal.
TEST(TypedLines, RulesHoldWithStandardOutputRedirected) {
  const struct {
    const char* what;
    std::string keys;
    textio::failure failure;
  } cases[] = {
      {"line of 200 characters", "1500" + std::string(196, ' ') + "\r", textio::failure::line_too_long},
      {"Ctrl+Z at the end of a line", "1900\x16\x1a\r", textio::failure::end_of_file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    typed_session session(dir.path(), true);
    // The banner and prompt go to the file; typing may start at once, the
    // terminal keeps the line until the program reads it.
    session.type(c.keys);
    int status = session.wait_end();
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(e2e::read_file(dir / "err.txt"), e2e::failure_frame(c.failure, "CON"));
    // The dialog as redirected output shows it, and the line end after it.
    EXPECT_EQ(e2e::read_file(dir / "out.txt"), e2e::redirected_dialog(0) + "\r\n");
  }

  // A line of 130 characters is accepted there too.
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  typed_session session(dir.path(), true);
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
  typed_session session(dir.path(), false, "\"$0\"; echo \"status $?\"; read rest; echo \"next read [$rest]\"");
  ASSERT_TRUE(session.wait_for_shown(e2e::kPrompt));
  session.type("1000" + std::string(140, ' ') + "echo LEAKED\r");
  ASSERT_TRUE(session.wait_for_error_output());
  ASSERT_TRUE(session.wait_for_shown("status 1"));
  session.type("clean\r");
  session.wait_end();
  EXPECT_EQ(e2e::read_file(dir / "err.txt"), e2e::failure_frame(textio::failure::line_too_long, "CON"));
  EXPECT_NE(session.shown().find("next read [clean]"), std::string::npos) << session.shown();
  EXPECT_EQ(session.shown().find("next read [ "), std::string::npos) << session.shown();
}

}  // namespace
