// End-to-end test support: runs the built program (KOSTREL_BINARY, or the
// one $KOSTREL_PROGRAM names, started through $KOSTREL_LAUNCHER when that is
// set: a Windows build under tools/wine-run) as a child process in a fresh
// temporary working directory with real files.
//
//   scratch_dir     a mkdtemp directory, removed with its content afterwards
//   run_program     standard input from a pipe (filled before the start),
//                   standard output and error captured through pipes;
//                   standard output may instead be closed, a pipe without
//                   a reader, or /dev/full
//   live_program    standard input on a pipe the test writes to while the
//                   program runs, standard output and error captured
//   pty_session     standard input and output on a pseudo-terminal (forkpty),
//                   standard error on a pipe, so the console is interactive
//   fixture tables  381 rows of 20 numbers made from a function of (row, col)
//
// The texts of the dialog, the closing message and the report's fixed lines
// are spelled out here once, and the failure frames in
// support/failure_frames.h, so that each test compares whole byte strings.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/failure_frames.h"
#include "support/scratch_dir.h"

namespace e2e {

constexpr const char* kReportName = "coeff_kostrel.j-41.dat";
constexpr const char* kTableName = "SCH_coeff_J-41.inp";

// ---------------------------------------------------------------- texts

// The eight banner lines, the prompt and the refusal, as the program shows
// them (without line ends).
inline const std::vector<std::string>& banner_lines() {
  static const std::vector<std::string> lines = {
      "            ** KOSTREL.J-41 **",
      "Directional and Intensity Archaeomagnetic Prediction",
      "             for Europe            ",
      "         for the last 2000 years",
      " ",
      "       ** SCH Gauss Coefficients **",
      "      Time : 0 to 1900 AD (years)",
      " ",
  };
  return lines;
}
constexpr const char* kPrompt = "Give Time (0 to 1900 AD):";
constexpr const char* kRefusal = "Time is between 0 and 1900 AD";
constexpr const char* kStop = "Stop - Program terminated.";

// What standard output holds when it is not a terminal: every console line
// but the first is preceded by the line end owed by the line before.
// `rejected` answers each add the one-blank line, the refusal and a prompt.
inline std::string redirected_dialog(int rejected) {
  std::string out;
  for (const std::string& line : banner_lines()) out += line + "\r\n";
  out += kPrompt;
  for (int i = 0; i < rejected; ++i) out += std::string("\r\n \r\n") + kRefusal + "\r\n" + kPrompt;
  return out;
}
// ... then the accepted answer's one-blank line and the normal end: the owed
// line end, the closing message, and the line end written once more.
inline std::string redirected_normal_run(int rejected) {
  return redirected_dialog(rejected) + "\r\n \r\n" + kStop + "\r\n\r\n";
}

// The dialog up to the accepted answer's one-blank line, then the line end
// it owes: what standard output holds when the run fails after the dialog.
inline std::string dialog_then_failure() { return redirected_dialog(0) + "\r\n \r\n"; }

using test_support::failure_frame;
using test_support::failure_frame_at_close;

// ---------------------------------------------------------------- files

using test_support::read_file;

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool file_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Splits a text with CR LF line ends into its lines (the last line end is
// required; a text not ending in CR LF gives a last element with the rest).
inline std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
    lines.push_back(text.substr(start, p - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

using test_support::scratch_dir;

// ---------------------------------------------------------------- tables

// A table file of 381 rows of 20 numbers, one row per line, CR LF; `cell`
// gives the text of row i (1..381), column j (1..20).
inline std::string make_table(const std::function<std::string(int, int)>& cell) {
  std::string text;
  for (int i = 1; i <= 381; ++i) {
    for (int j = 1; j <= 20; ++j) text += (j > 1 ? " " : "") + cell(i, j);
    text += "\r\n";
  }
  return text;
}

// The bundled demonstration table.
inline std::string example_table() {
  return read_file(std::string(KOSTREL_SOURCE_DIR) + "/" + kTableName);
}

// ---------------------------------------------------------------- report

// Lines 1 to 10: title, subtitle, a blank line, the five citation lines
// (the placeholder text of program/report.cc), two blank lines.
inline std::vector<std::string> report_header_lines() {
  return {
      "      KOSTREL.J-41 Regional Archaeomagnetic Model",
      "          for Europe for the last 2000 years",
      " ",
      "[Ref] Placeholder, A. and Example, B. (2000)",
      "      A placeholder citation for the regional archaeomagnetic",
      "      field model of this report",
      "      Journal of Example Studies, 1(1), 1-10",
      "      doi:10.5555/placeholder.kostrel.j41",
      " ",
      " ",
  };
}

// Lines 11 to 16 after the epoch line `time_line` ("Time: " + field (7, 1)
// + "AD"): an empty record, the note on the errors, two empty records, the
// column heading.
inline std::vector<std::string> epoch_block_lines(const std::string& time_line) {
  return {
      time_line,
      " ",
      "                            *Errors at 95% of confidence",
      " ",
      " ",
      "   k    m          gkm         hkm        egkm        ehkm",
  };
}

inline std::string crlf_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The hand-made table. Rows 301 (1500 AD) and 302 (1505 AD) hold dyadic
// values, so that the blend at 1502.5 AD (weight 0.5) and every product and
// root below are exact; every other row is row 301 with column 1 set to
// 40000 + its row number and column 11 to 256, so that line 17 tells which
// row an epoch selected. Row 302 spells some numbers in the other forms a
// number may take (exponent letters D and E, a trailing point).
//
//   col    row 301        row 302          blend at 1502.5
//   c1     40950          4097E1           40960
//   c3     .4375          5e-1             0.46875
//   c6     0.1875         2.03125d-1       0.1953125 (25/128)
//   c10    -0.0625        0.               -0.03125
//   c11    250            262              256
//   others as in row 301
inline std::string hand_table_cell(int row, int col) {
  static const char* const kRow301[20] = {
      "40950",    "1",      ".4375",         "-.25",          "0",
      "0.1875",   "-0.125", "0.0000152587890625", "0.75",     "-0.0625",
      "250",      "0",      "0.00390625",    "0",             "0.0078125",
      "0.0029296875", "0.00146484375", "0", "0.001953125", "0.0003662109375",
  };
  if (row == 302) {
    switch (col) {
      case 1: return "4097E1";
      case 3: return "5e-1";
      case 6: return "2.03125d-1";
      case 10: return "0.";
      case 11: return "262";
      default: break;
    }
  } else if (row != 301) {
    if (col == 1) return std::to_string(40000 + row);
    if (col == 11) return "256";
  }
  return kRow301[col - 1];
}

inline std::string hand_table() { return make_table(hand_table_cell); }

// The full report of the hand-made table at 1502.5 AD. With the blended
// row c1..c20 (c1 = 40960, c11 = 256):
//   gh(1) = c1; gh(i) = -(c(i+1)·c1); egh(i) = sqrt((c(i+1)·c11)² + (c(i+11)·c1)²)
//   gh  = 40960, -19200, 10240, -0 (c5 = 0), -8000, 5120, -0.625 (2^-16·c1),
//         -30720, 1280
//   egh = 256 (1·256, c12 = 0), 200 (120, 160), 64 (0.25·256, c14 = 0),
//         320 (c5 = 0, 40960/128), 130 (50, 120), 68 (32, 60),
//         0.00390625 (2^-16·256, c18 = 0), 208 (192, 80), 17 (8, 15)
// Fields: k and m (5, 0); then (12, 4) for g, and for m = 0 the error in
// (24, 4), for m > 0 h and both errors in (12, 4).
inline std::string hand_report_1502_5() {
  std::vector<std::string> lines = report_header_lines();
  for (const std::string& line : epoch_block_lines("Time:  1502.5AD")) lines.push_back(line);
  const std::vector<std::string> coefficients = {
      "   0." "   0." "  40960.0000" "                256.0000",
      "   1." "   0." " -19200.0000" "                200.0000",
      "   1." "   1." "  10240.0000" "       .0000" "     64.0000" "    320.0000",
      "   2." "   0." "  -8000.0000" "                130.0000",
      "   2." "   1." "   5120.0000" "      -.6250" "     68.0000" "       .0039",
      "   2." "   2." " -30720.0000" "   1280.0000" "    208.0000" "     17.0000",
  };
  for (const std::string& line : coefficients) lines.push_back(line);
  return crlf_text(lines);
}

// ---------------------------------------------------------------- running

enum class stdout_mode {
  captured,   // a pipe read by the test
  closed,     // descriptor 1 closed before the program starts
  no_reader,  // a pipe whose read end is closed before the program starts
  disk_full,  // /dev/full: every write is refused for lack of space
};

struct run_result {
  int wait_status = -1;
  std::string out;
  std::string err;

  bool exited() const { return WIFEXITED(wait_status); }
  int exit_status() const { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }
};

namespace detail {

// In the child: default signal actions and an empty mask, so that the
// program meets the signals as it would when started from a shell.
inline void reset_signals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGINT, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
}

// The program under test, and what starts it (nothing: it starts itself).
inline const char* program_path() {
  const char* p = std::getenv("KOSTREL_PROGRAM");
  return p != nullptr && *p != '\0' ? p : KOSTREL_BINARY;
}
inline const char* program_launcher() {
  const char* l = std::getenv("KOSTREL_LAUNCHER");
  return l != nullptr && *l != '\0' ? l : nullptr;
}

// With `shell_script`, sh runs the script instead, with the program as $0.
[[noreturn]] inline void exec_program(const std::string& dir,
                                     const std::function<void()>& setup = {},
                                     const char* shell_script = nullptr,
                                     const std::vector<std::string>& args = {}) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  reset_signals();
  if (setup) setup();
  if (shell_script != nullptr) {
    execl("/bin/sh", "sh", "-c", shell_script, program_path(), static_cast<char*>(nullptr));
  } else {
    std::vector<char*> argv;
    if (program_launcher() != nullptr) argv.push_back(const_cast<char*>(program_launcher()));
    argv.push_back(const_cast<char*>(program_path()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
  }
  _exit(127);
}

// Reads both pipes to their end without letting either fill up.
inline void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_count = (out_fd >= 0) + (err_fd >= 0);
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[k].fd);
        fds[k].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace detail

// Runs the program in `dir` with `input` on standard input (a pipe filled
// and closed before the start, so the program sees the input's end after
// it). Returns the wait status and what standard output and error received.
// `setup`, when given, runs in the child in `dir` just before the program
// starts (to lower a resource limit, say).
inline run_result run_program(const std::string& dir, const std::string& input,
                              stdout_mode mode = stdout_mode::captured,
                              const std::function<void()>& setup = {},
                              const std::vector<std::string>& args = {}) {
  run_result r;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return r;
  }
  signal(SIGPIPE, SIG_IGN);  // the test's own writes must not kill it
  if (input.size() > 60000 || write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    ADD_FAILURE() << "the input does not fit the pipe";
  close(in[1]);
  if (mode == stdout_mode::no_reader) {
    close(out[0]);
    out[0] = -1;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    if (mode == stdout_mode::closed) {
      close(1);
    } else if (mode == stdout_mode::disk_full) {
      int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, 1) != 1) _exit(125);
      close(full);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    for (int fd : {in[0], out[0], out[1], err[0], err[1]})
      if (fd > 2) close(fd);
    detail::exec_program(dir, setup, nullptr, args);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (mode != stdout_mode::captured && out[0] >= 0) {
    close(out[0]);
    out[0] = -1;
  }
  detail::drain(out[0], err[0], r.out, r.err);
  while (waitpid(pid, &r.wait_status, 0) < 0 && errno == EINTR) {
  }
  return r;
}

// A `setup` for runs that a fault could make wait for ever (a FIFO that
// never ends, say): the program is ended by SIGALRM after two minutes, so
// the test fails on the wait status instead of hanging the suite.
inline void hang_guard() { alarm(120); }

// The program with standard input on a pipe that the test writes to while
// the program runs, for runs whose input must wait until the test has done
// something else first. Standard output and error are captured.
class live_program {
 public:
  explicit live_program(const std::string& dir, const std::function<void()>& setup = {}) {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        if (fd > 2) close(fd);
      detail::exec_program(dir, setup);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
  }
  ~live_program() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      finish();
    }
  }
  live_program(const live_program&) = delete;
  live_program& operator=(const live_program&) = delete;

  void type(const std::string& text) {
    if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      ADD_FAILURE() << "write to the program's input: " << std::strerror(errno);
  }

  // Ends the input, reads standard output and error to their end, and
  // waits for the program.
  run_result finish() {
    run_result r;
    if (in_ >= 0) close(in_);
    in_ = -1;
    detail::drain(out_, err_, r.out, r.err);
    out_ = err_ = -1;
    while (waitpid(pid_, &r.wait_status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    return r;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  bool waited_ = false;
};

// The program on a pseudo-terminal: standard input and output are the
// terminal (an interactive console), standard error is a pipe. What the
// terminal shows is what a person would see: the program's LF becomes
// CR LF, so its own CR LF shows as "\r\r\n"; typed text is echoed, and a
// typed Enter ("\r") echoes as "\r\n".
class pty_session {
 public:
  // `setup` runs in the child before the program starts (to redirect
  // standard output, say); with `shell_script`, sh runs that script on the
  // terminal instead, with the program as $0.
  explicit pty_session(const std::string& dir, const std::function<void()>& setup = {},
                       const char* shell_script = nullptr) {
    signal(SIGPIPE, SIG_IGN);
    int err[2];
    if (pipe(err) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      dup2(err[1], 2);
      close(err[0]);
      close(err[1]);
      detail::exec_program(dir, setup, shell_script);
    }
    close(err[1]);
    err_fd_ = err[0];
    if (pid_ < 0) ADD_FAILURE() << "forkpty: " << std::strerror(errno);
  }
  ~pty_session() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      wait_end();
    }
    if (master_ >= 0) close(master_);
    if (err_fd_ >= 0) close(err_fd_);
  }
  pty_session(const pty_session&) = delete;
  pty_session& operator=(const pty_session&) = delete;

  // Reads what the terminal shows until it ends with `tail`, or until the
  // program has gone (then the test fails on the comparison that follows).
  // Returns the bytes read by this call.
  std::string read_until(const std::string& tail) {
    std::string got;
    while (!ends_with(got, tail)) {
      if (!read_some(got)) break;
    }
    shown_ += got;
    return got;
  }

  // Reads everything up to the end of the program's terminal output.
  std::string read_to_end() {
    std::string got;
    while (read_some(got)) {
    }
    shown_ += got;
    return got;
  }

  void type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      ADD_FAILURE() << "write to the terminal: " << std::strerror(errno);
  }

  // Waits for the program to end; reads the rest of the terminal output
  // and standard error first.
  int wait_end() {
    if (!waited_) {
      read_to_end();
      std::string ignored;
      detail::drain(-1, err_fd_, ignored, err_);
      err_fd_ = -1;
      while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
      waited_ = true;
    }
    return status_;
  }

  const std::string& shown() const { return shown_; }
  const std::string& err() const { return err_; }

 private:
  static bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }

  // One read from the terminal; false once the program's side is closed.
  // The wait is a guard against a program that never writes what the test
  // expects: after 30 s the test goes on and fails on its comparison.
  bool read_some(std::string& got) {
    struct pollfd p = {master_, POLLIN, 0};
    int ready = poll(&p, 1, 30000);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;  // EIO: the last holder of the terminal is gone
    got.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int err_fd_ = -1;
  bool waited_ = false;
  int status_ = -1;
  std::string shown_;
  std::string err_;
};

// The terminal form of console output: each LF the program writes shows as
// CR LF.
inline std::string on_terminal(const std::string& program_bytes) {
  std::string shown;
  for (char c : program_bytes) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

}  // namespace e2e
