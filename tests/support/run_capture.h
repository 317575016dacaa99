// Test support: runs code that may end the run, in this process.
//
// The platform's exit is replaced by one that throws `run_exit`, and writes
// to standard output and standard error are collected instead of written,
// so a test can see the failure report, the console bytes and the status.
// File descriptors other than 1 and 2 still go to the real system calls.
// The expected failure reports are those of support/failure_frames.h.
#pragma once

#include <cerrno>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "program/console.h"
#include "program/failure_report.h"
#include "support/failure_frames.h"

namespace test_support {

struct run_exit {
  int status;
};

struct run_result {
  bool ended = false;  // the code ended the run (fail_run or end_run)
  int status = -1;
  std::string out;  // bytes written to standard output
  std::string err;  // bytes written to standard error
};

namespace detail {
inline std::string* g_out = nullptr;
inline std::string* g_err = nullptr;
inline int capture_write(kostrel::platform::os_handle h, const void* buf, std::size_t n, std::size_t* done) {
  const kostrel::platform::call_table& system = kostrel::platform::system_calls();
  std::string* sink = h == system.standard_handle(kostrel::platform::std_channel::output)  ? g_out
                      : h == system.standard_handle(kostrel::platform::std_channel::error) ? g_err
                                                                                           : nullptr;
  if (sink == nullptr) return system.write_file(h, buf, n, done);
  sink->append(static_cast<const char*>(buf), n);
  *done = n;
  return 0;
}
inline void throwing_exit(int status) { throw run_exit{status}; }
}  // namespace detail

// Runs `body` with the console reset (interactive or not) and the platform's
// exit and standard writes captured; restores the platform afterwards.
inline run_result capture_run(const std::function<void()>& body, bool interactive = false) {
  run_result r;
  kostrel::platform::call_table saved = kostrel::platform::calls();
  detail::g_out = &r.out;
  detail::g_err = &r.err;
  kostrel::platform::calls().write_file = detail::capture_write;
  kostrel::platform::calls().exit_process = detail::throwing_exit;
  kostrel::program::reset_console_for_test(interactive);
  kostrel::program::install_failure_report();
  try {
    body();
  } catch (const run_exit& e) {
    r.ended = true;
    r.status = e.status;
  }
  kostrel::platform::calls() = saved;
  detail::g_out = nullptr;
  detail::g_err = nullptr;
  return r;
}

}  // namespace test_support
