#include "program/failure_report.h"

#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "program/console.h"
#include "program/file_connection.h"

namespace kostrel::program {
namespace {

constexpr std::string_view kind_text(failure_kind kind) {
  switch (kind) {
    case failure_kind::open:
      return ": OPEN(";
    case failure_kind::close:
      return ": CLOSE(";
    case failure_kind::read:
      return ": READ(";
    case failure_kind::write:
      return ": WRITE(";
    case failure_kind::math:
      return ": MATH\r\n- ";
  }
  return "";
}

// Set once the run has begun to end: a close refused while ending reports
// itself and then leaves the rest to the platform.
bool g_ending = false;
int g_exit_status = 0;

// A small fixed buffer the report is assembled in, so that it reaches
// standard error in one write.
struct report_text {
  char bytes[1024];
  std::size_t size = 0;
  void append(std::string_view s) {
    std::size_t n = s.size() < sizeof bytes - size ? s.size() : sizeof bytes - size;
    std::memcpy(bytes + size, s.data(), n);
    size += n;
  }
};

void write_report(failure_kind kind, core::failure f, std::string_view name, std::string_view detail) {
  std::string_view message = core::failure_message(f);

  report_text r;
  r.append("\r\nrun-time error ");
  r.append(core::failure_code(f).view());
  r.append(kind_text(kind));
  bool has_message = !message.empty() || !detail.empty();
  if (kind != failure_kind::math) {
    r.append(name);
    r.append(has_message ? ")\r\n- " : ")\r\n");
  }
  r.append(message);
  if (!detail.empty()) {
    r.append(": ");
    r.append(detail);
  }
  r.append("\r\n");
  write_error_output(r.bytes, r.size);
}

// Closes what is still connected, writes the owed line end, exits.
[[noreturn]] void finish_run(int status) {
  g_ending = true;
  g_exit_status = status;
  close_all_connections();
  write_owed_line_end();
  g_ending = false;
  platform::calls().exit_process(status);
  __builtin_unreachable();
}

// The handler of fail_run: the report, then the end of the run.
void report_and_end(failure_kind kind, core::failure f, std::string_view name, std::string_view detail) {
  write_report(kind, f, name, detail);
  if (g_ending) {
    // A close refused while the run was already ending: the remaining
    // connections are left to the platform and no line end is written.
    // A normal end that meets a refused close does not report success.
    int status = g_exit_status == 0 ? 1 : g_exit_status;
    g_ending = false;
    forget_open_connections();
    platform::calls().exit_process(status);
    __builtin_unreachable();
  }
  finish_run(1);
}

}  // namespace

void install_failure_report() { install_run_failure_handler(report_and_end); }

void end_run() {
  write_owed_line_end();
  write_console("Stop - Program terminated.\r\n", 28);
  g_exit_status = 0;
  finish_run(0);
}

}  // namespace kostrel::program
