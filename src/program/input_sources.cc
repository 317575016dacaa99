#include "program/input_sources.h"

#include "platform/platform.h"
#include "program/console.h"
#include "program/run_failure.h"

namespace kostrel::program {
namespace {

constexpr char kEndOfFileChar = 26;            // Ctrl+Z
constexpr std::size_t kRedirectedChunk = 132;  // one read of redirected standard input

void fail_console(const core::free_form_source&, core::failure f, const char*, std::string_view detail) {
  fail_run(failure_kind::read, f, "CON", detail);
}

void fail_file(const core::free_form_source& s, core::failure f, const char*, std::string_view detail) {
  fail_run(failure_kind::read, f, static_cast<const file_connection*>(s.context)->name_view(), detail);
}

platform::os_handle standard_input() {
  return platform::calls().standard_handle(platform::std_channel::input);
}

std::size_t read_standard_input(char* out, std::size_t capacity) {
  std::size_t got = 0;
  int error = platform::read_some(standard_input(), out, capacity, &got);
  if (error != 0)
    fail_run(failure_kind::read, core::failure::read_failed, "CON", platform::error_reason(error));
  return got;
}

// The rest of an over-long typed line is still queued at the terminal or
// console; it was typed for this program and must not reach the next one
// that reads there. A character device that is neither has no queue.
void discard_rest_of_typed_line() { (void)platform::calls().discard_typed_input(standard_input()); }

// One typed line: its text and line end (LF, or CR LF), or as many bytes of
// a longer one. Ctrl+Z as the last character before the line end is the
// end of the input.
std::size_t take_typed_line(core::free_form_source& s) {
  const std::size_t line_end = typed_line_end();
  const std::size_t most = core::typed_line_chars + line_end;
  std::size_t n = read_standard_input(s.chunk, most);
  if (n == most && s.chunk[n - 1] != '\n') {
    discard_rest_of_typed_line();
    fail_run(failure_kind::read, core::failure::line_too_long, "CON");
  }
  if (n > line_end && s.chunk[n - 1] == '\n' && s.chunk[n - 1 - line_end] == kEndOfFileChar)
    fail_run(failure_kind::read, core::failure::end_of_file, "CON");
  return n;
}

// One chunk of redirected input, checked for Ctrl+Z before a CR LF.
std::size_t take_redirected_chunk(core::free_form_source& s) {
  std::size_t n = read_standard_input(s.chunk, kRedirectedChunk);
  if (n >= 3 && s.chunk[n - 3] == kEndOfFileChar)
    fail_run(failure_kind::read, core::failure::end_of_file, "CON");
  return n;
}

std::size_t take_console(core::free_form_source& s) {
  std::size_t n = s.typed_lines ? take_typed_line(s) : take_redirected_chunk(s);
  s.next = s.chunk;
  s.end = s.chunk + n;
  return n;
}

// Typed input is a matter of standard input alone; sharing the owed line
// end needs standard output on the console too.
void console_read_starts(core::free_form_source& s) {
  s.typed_lines = typed_line_end() != 0;
  if (console_interactive()) write_owed_line_end();  // the prompt's line ends before the user types
}

void console_line_finished(core::free_form_source&) {
  if (console_interactive()) clear_line_open();  // the user's Enter has already ended the console line
}

std::size_t take_file_block(core::free_form_source& s) {
  std::size_t n =
      read_block(*static_cast<file_connection*>(s.context), s.chunk, core::free_form_source::kChunkSize);
  s.next = s.chunk;
  s.end = s.chunk + n;
  return n;
}

constexpr core::source_binding kConsoleBinding = {take_console, fail_console, console_read_starts,
                                                  console_line_finished};
constexpr core::source_binding kFileBinding = {take_file_block, fail_file, nullptr, nullptr};

}  // namespace

core::free_form_source& console_source() {
  static core::free_form_source s;
  if (s.binding == nullptr) init_console_source(s);
  return s;
}

void init_console_source(core::free_form_source& s) { bind_source(s, kConsoleBinding, nullptr); }

void init_file_source(core::free_form_source& s, file_connection& c) { bind_source(s, kFileBinding, &c); }

}  // namespace kostrel::program
