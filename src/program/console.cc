#include "program/console.h"

#include "platform/platform.h"
#include "program/run_failure.h"
#include "core/system_error_map.h"

namespace kostrel::program {
namespace {

// The console's whole state: whether it is interactive (decided once) and
// whether the line end of the last console line is still owed.
struct console_state {
  bool interactive = false;
  std::size_t typed_line_end = 0;  // bytes of a typed line's end; 0: input not typed
  bool line_open = false;
};
console_state g_console;

bool is_character_device(platform::std_channel channel) {
  platform::file_status st;
  return platform::calls().handle_status(platform::calls().standard_handle(channel), &st) == 0 &&
         st.kind == platform::file_kind::character_device;
}

}  // namespace

void start_console() {
  // Decided on the channels as the program was given them, before a closed
  // one is bound to the null device.
  platform::os_handle input = platform::calls().standard_handle(platform::std_channel::input);
  g_console.typed_line_end = platform::calls().typed_line_end(input);
  g_console.interactive =
      is_character_device(platform::std_channel::input) && is_character_device(platform::std_channel::output);
  g_console.line_open = false;
  platform::calls().plug_closed_standard_channels();
  platform::calls().prepare_process();
}

bool console_interactive() { return g_console.interactive; }

std::size_t typed_line_end() { return g_console.typed_line_end; }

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
  int error = platform::write_all(platform::calls().standard_handle(platform::std_channel::output), bytes, n);
  // Lack of space or access ends the run; any other refusal (a closed pipe,
  // a hung-up terminal) loses the bytes and the run goes on. The owed line
  // end is dropped first: the failure's own ending must not try the same
  // refused channel again.
  if (error == 0) return;
  core::failure f = core::write_failure_for(error);
  if (f == core::failure::write_failed) return;
  g_console.line_open = false;
  fail_run(failure_kind::write, f, "CON");
}

void write_error_output(const char* bytes, std::size_t n) {
  (void)platform::write_all(platform::calls().standard_handle(platform::std_channel::error), bytes, n);
}

void reset_console_for_test(bool interactive) { reset_console_for_test(interactive, interactive ? 1 : 0); }

void reset_console_for_test(bool interactive, std::size_t typed_line_end) {
  g_console.interactive = interactive;
  g_console.typed_line_end = typed_line_end;
  g_console.line_open = false;
}

}  // namespace kostrel::program
