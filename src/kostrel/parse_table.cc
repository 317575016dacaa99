// Reading a table's text with the program's free-form reader, bound to the
// text in memory. A failure of the read becomes a kostrel::error that names
// the source, the line and column of the offending item and its text.
#include <memory>
#include <string>

#include "kostrel/failure_code.h"
#include "kostrel/table_data.h"
#include "textio/free_form_reader.h"

namespace kostrel {
namespace {

struct text_context {
  std::string_view text;
  std::string_view name;
  bool taken = false;
};

// The whole text is one chunk, read in place.
std::size_t take_text(textio::free_form_source& s) {
  auto& t = *static_cast<text_context*>(s.context);
  if (t.taken) return 0;
  t.taken = true;
  s.next = t.text.data();
  s.end = t.text.data() + t.text.size();
  return t.text.size();
}

// The offending item as a person sees it: a quoted text or a pair up to
// its closing mark, anything else up to the next separator; at most 40
// characters, with the bytes that do not print written as \xNN.
std::string item_text(std::string_view rest) {
  constexpr std::size_t kShown = 40;
  std::size_t n = 0;
  char close = rest.empty() ? '\0' : rest[0] == '(' ? ')' : (rest[0] == '\'' || rest[0] == '"') ? rest[0] : '\0';
  for (; n < rest.size(); ++n) {
    char c = rest[n];
    if (c == '\n' || c == '\r') break;
    if (close != '\0') {
      if (n > 0 && c == close) {
        ++n;
        break;
      }
    } else if (c == ' ' || c == '\t' || c == ',' || c == '/') {
      break;
    }
  }
  std::string shown;
  for (std::size_t i = 0; i < n && i < kShown; ++i) {
    auto c = static_cast<unsigned char>(rest[i]);
    if (c < 0x20 || c >= 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (n > kShown) shown += "...";
  return shown;
}

[[noreturn]] void fail_text(const textio::free_form_source& s, textio::failure f, const char* at,
                            std::string_view detail) {
  const auto& t = *static_cast<const text_context*>(s.context);
  std::string message(t.name);
  const char* base = t.text.data();
  if (f == textio::failure::end_of_file) {
    message += s.target_index < table_values
                   ? ": the table ended after " + std::to_string(s.target_index) + " of " +
                         std::to_string(table_values) + " numbers"
                   : ": the table ended before the line of its last number";
    throw error(failure_code(f), message);
  }
  if (at != nullptr && at >= base && at <= base + t.text.size()) {
    std::string_view before(base, static_cast<std::size_t>(at - base));
    std::size_t line = 1;
    for (char c : before) line += c == '\n';
    std::size_t line_start = before.rfind('\n');
    std::size_t column = line_start == std::string_view::npos ? before.size() + 1 : before.size() - line_start;
    message += ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    message += textio::failure_message(f);
    message += " '" + item_text(t.text.substr(before.size())) + "'";
  } else {
    message += ": ";
    message += textio::failure_message(f);
  }
  if (!detail.empty()) {
    message += ": ";
    message += detail;
  }
  throw error(failure_code(f), message);
}

constexpr textio::source_binding kTextBinding = {take_text, fail_text, nullptr, nullptr};

}  // namespace

table parse_table(std::string_view text, std::string_view name) {
  auto d = std::make_shared<table::data>();
  d->source = std::string(name);
  text_context context{text, name};
  textio::free_form_source source;
  textio::bind_source(source, kTextBinding, &context);
  textio::read_free_form(source, d->values.values, table_values);
  return table(std::move(d));
}

}  // namespace kostrel
