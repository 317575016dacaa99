/*
 * Runs one typed line through the free-form reader and returns the number read. read_answer binds
 * an answer_text as the source's context and asks for one value. The reader pulls the text through
 * take_line and reports failures through fail_answer, which throws.
 */
#include "epoch_answer.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <string>

#include "core/free_form_reader.h"
#include "kostrel/failure_error.h"
#include "kostrel/message.h"

namespace kostrel::web {
namespace {

// The longest line the console takes.
constexpr std::size_t kMaxTypedLine = 130;

struct answer_text {
  std::string line;  // with its line end
  bool taken = false;
};

// A second call gives null bounds and 0, so the line is never served twice.
std::size_t take_line(core::free_form_source& s) {
  auto& a = *static_cast<answer_text*>(s.context);
  if (a.taken) {
    s.next = s.end = nullptr;
    return 0;
  }
  a.taken = true;
  s.next = a.line.data();
  s.end = a.line.data() + a.line.size();
  return a.line.size();
}

// The quoted text stops at a blank, comma, slash or line end, so "abc,5" gives 'abc'; a null
// position adds none.
[[noreturn]] void fail_answer(const core::free_form_source& s, core::failure f, const char* at, std::string_view) {
  std::string message(core::failure_message(f));
  if (at != nullptr) {
    std::string_view rest(at, static_cast<std::size_t>(s.end - at));
    message += kostrel::message(" '", outside{rest.substr(0, rest.find_first_of(" \t,/\r\n"))}, "'");
  }
  throw failure_error(f, message);
}

constexpr core::source_binding kAnswerBinding = {take_line, fail_answer, nullptr, nullptr};

}  // namespace

double read_answer(std::string_view line) {
  if (line.size() > kMaxTypedLine)
    throw failure_error(core::failure::line_too_long, std::string(core::failure_message(core::failure::line_too_long)));
  // Must outlive the read, since the source points into it.
  answer_text text{std::string(line) + "\n"};
  core::free_form_source source;
  core::bind_source(source, kAnswerBinding, &text);
  double epoch = 0;
  core::read_free_form(source, &epoch, 1);
  return epoch;
}

}  // namespace kostrel::web
