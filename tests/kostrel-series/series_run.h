// Test support for kostrel-series: runs the built program
// (KOSTREL_SERIES_BINARY) as a child process with real files and pipes.
//
//   temp_dir     a mkdtemp directory, removed with its content afterwards
//   run_series   arguments, standard input from a pipe (written in full
//                first), standard output and error captured through pipes,
//                or standard output sent to a named file such as /dev/full;
//                optionally a file-size limit (with SIGXFSZ ignored, as a
//                shell's `ulimit -f` with `trap '' XFSZ` would), or a limit
//                of its address space (`prlimit --as`)
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace series_test {

inline const std::string kHeader =
    "epoch,g00,g10,g11,h11,g20,g21,h21,g22,h22,e_g00,e_g10,e_g11,e_h11,e_g20,e_g21,e_h21,e_g22,e_h22\n";
inline const std::string kUsage =
    "usage: kostrel-series [--table FILE] [--from YEAR] [--to YEAR] [--step YEARS] "
    "[--epochs FILE|- [--column NAME] [--separator ,|;|tab]] [--decimal .|,] [--format csv|json|none] "
    "[--output FILE] [--plot FILE.svg|.pdf|.png [--title TEXT] [--width W] [--height H]] [--decimals N] [--threads N] [--help] "
    "[--version]\n";
inline const std::string kBundledTable = KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp";
// The bundled table is the made-up demonstration table: its JSON has this
// note after "table", its CSV the note as a comment line above the header.
inline const std::string kDemonstrationNote =
    "demonstration table: made-up values for trying the software (not the model KOSTREL.J-41)";
inline const std::string kDemonstrationLine = "# " + kDemonstrationNote + "\n";
inline const std::string kBundledHead = kDemonstrationLine + kHeader;

// A scratch directory, removed with its content afterwards.
using temp_dir = test_support::scratch_dir;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct run_options {
  std::string input;                      // standard input
  std::string workdir;                    // empty: the test's own
  std::optional<std::string> stdout_file; // instead of the pipe
  std::optional<rlim_t> file_size_limit;  // bytes
  std::optional<rlim_t> memory_limit;     // bytes of address space (RLIMIT_AS)
  std::optional<std::string> stdin_file;  // standard input opened from this name instead of the pipe
  int stdin_fd = -1;                      // or this descriptor of the test's
  bool stdin_closed = false;              // or no standard input at all

  run_options& with_input(std::string text) { return input = std::move(text), *this; }
  run_options& in_dir(std::string dir) { return workdir = std::move(dir), *this; }
  run_options& stdout_to(std::string path) { return stdout_file = std::move(path), *this; }
  run_options& file_size_at_most(rlim_t bytes) { return file_size_limit = bytes, *this; }
  run_options& memory_at_most(rlim_t bytes) { return memory_limit = bytes, *this; }
  run_options& stdin_from(std::string path) { return stdin_file = std::move(path), *this; }
  run_options& stdin_from_fd(int fd) { return stdin_fd = fd, *this; }
  run_options& without_stdin() { return stdin_closed = true, *this; }
};

struct run_result {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

namespace detail {
[[noreturn]] inline void exec_child(const std::string& program, const std::vector<std::string>& args,
                                    const run_options& o, int in_fd, int out_fd, int err_fd) {
  if (!o.workdir.empty() && ::chdir(o.workdir.c_str()) != 0) _exit(126);
  if (o.stdout_file) {
    out_fd = ::open(o.stdout_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd < 0) _exit(126);
  }
  if (o.file_size_limit) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{*o.file_size_limit, *o.file_size_limit};
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  if (o.memory_limit) {
    rlimit lim{*o.memory_limit, *o.memory_limit};
    ::setrlimit(RLIMIT_AS, &lim);
  }
  ::signal(SIGPIPE, SIG_DFL);  // as a shell starts a program; the test itself ignores it
  if (o.stdin_file) in_fd = ::open(o.stdin_file->c_str(), O_RDONLY);
  if (o.stdin_fd >= 0) in_fd = o.stdin_fd;
  ::dup2(in_fd, 0);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  if (o.stdin_closed) ::close(0);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  _exit(127);
}

// Feeds `input` and collects both outputs until the child closes them.
inline void pump(int in_fd, int out_fd, int err_fd, const std::string& input, run_result& r) {
  std::size_t written = 0;
  if (input.empty()) ::close(in_fd), in_fd = -1;
  char buf[65536];
  while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0 && errno != EINTR) break;
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? out_fd : err_fd;
      if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) ::close(fd), fd = -1;
      else (k == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = ::write(in_fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) ::close(in_fd), in_fd = -1;
    }
  }
}
}  // namespace detail

inline run_result run_series(const std::vector<std::string>& args, const run_options& o = {}) {
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  const std::string program = KOSTREL_SERIES_BINARY;
  pid_t pid = ::fork();
  if (pid == 0) detail::exec_child(program, args, o, in[0], out[1], err[1]);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  run_result r;
  detail::pump(in[1], out[0], err[0], o.input, r);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return r;
}

}  // namespace series_test
