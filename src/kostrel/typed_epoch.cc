#include <kostrel/typed_epoch.h>

#include <kostrel/kostrel.h>

#include <string>

#include "core/free_form_reader.h"
#include "kostrel/failure_error.h"
#include "kostrel/message.h"

namespace kostrel {
namespace {

struct typed_line {
  std::string line;  // with its line end
  bool taken = false;
};

std::size_t take_line(core::free_form_source& s) {
  auto& a = *static_cast<typed_line*>(s.context);
  if (a.taken) {
    s.next = s.end = nullptr;
    return 0;
  }
  a.taken = true;
  s.next = a.line.data();
  s.end = a.line.data() + a.line.size();
  return a.line.size();
}

[[noreturn]] void fail_line(const core::free_form_source& s, core::failure f, const char* at, std::string_view) {
  std::string text = failure_text(f);
  if (at != nullptr) {
    std::string_view rest(at, static_cast<std::size_t>(s.end - at));
    text += message(" '", outside{rest.substr(0, rest.find_first_of(" \t,/\r\n"))}, "'");
  }
  throw failure_error(f, text);
}

constexpr core::source_binding kLineBinding = {take_line, fail_line, nullptr, nullptr};

}  // namespace

double read_typed_epoch(std::string_view line) {
  if (line.size() > core::typed_line_chars)
    throw failure_error(core::failure::line_too_long, failure_text(core::failure::line_too_long));
  typed_line text{std::string(line) + "\n"};
  core::free_form_source source;
  core::bind_source(source, kLineBinding, &text);
  double epoch = 0;
  core::read_free_form(source, &epoch, 1);
  return epoch;
}

}  // namespace kostrel
