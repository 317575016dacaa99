#include "program/console.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/platform.h"
#include "program/run_failure.h"
#include "core/system_error_map.h"

namespace textio {
namespace {

// The console's whole state: whether it is interactive (decided once) and
// whether the line end of the last console line is still owed.
struct console_state {
  bool interactive = false;
  bool typed = false;
  bool line_open = false;
};
console_state g_console;

bool is_character_device(int fd) {
  struct stat st;
  return platform().fstat_fd(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

// A standard descriptor that is closed would be handed to the next file the
// run opens, and console bytes would land in that file; give it /dev/null.
void plug_if_closed(int fd) {
  if (platform().getfd_fd(fd) != -1 || errno != EBADF) return;
  int null_fd = platform().open_path("/dev/null", O_RDWR, 0);
  if (null_fd >= 0 && null_fd != fd) {
    platform().dup2_fd(null_fd, fd);
    platform().close_fd(null_fd);
  }
}

}  // namespace

void start_console() {
  g_console.typed = is_character_device(0);
  g_console.interactive = g_console.typed && is_character_device(1);
  g_console.line_open = false;
  for (int fd = 0; fd <= 2; ++fd) plug_if_closed(fd);
  platform().ignore_signal(SIGPIPE);
  // A report beyond the process's file-size limit is a failed write, to be
  // reported, not a process killed with the report half written.
  platform().ignore_signal(SIGXFSZ);
}

bool console_interactive() { return g_console.interactive; }

bool console_input_typed() { return g_console.typed; }

bool line_open() { return g_console.line_open; }

void clear_line_open() { g_console.line_open = false; }

void write_owed_line_end() {
  if (g_console.line_open) write_console("\r\n", 2);
}

void put_console_line(std::string_view text) {
  write_owed_line_end();
  write_console(text.data(), text.size());
  g_console.line_open = true;
}

void write_console(const char* bytes, std::size_t n) {
  int error = write_all(1, bytes, n);
  // Lack of space or access ends the run; any other refusal (a closed pipe,
  // a hung-up terminal) loses the bytes and the run goes on. The owed line
  // end is dropped first: the failure's own ending must not try the same
  // refused channel again.
  if (error == 0) return;
  failure f = write_failure_for(error);
  if (f == failure::write_failed) return;
  g_console.line_open = false;
  fail_run(failure_kind::write, f, "CON");
}

void write_error_output(const char* bytes, std::size_t n) { (void)write_all(2, bytes, n); }

void reset_console_for_test(bool interactive) { reset_console_for_test(interactive, interactive); }

void reset_console_for_test(bool interactive, bool typed) {
  g_console.interactive = interactive;
  g_console.typed = typed;
  g_console.line_open = false;
}

}  // namespace textio
