// Reading a table's text with the program's free-form reader, bound to a
// chunk reader (kostrel/table_reading.h).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kostrel/failure_error.h"
#include "kostrel/input_text.h"
#include "kostrel/message.h"
#include "kostrel/table_data.h"
#include "kostrel/table_reading.h"
#include "core/free_form_reader.h"
#include <kostrel/text.h>

namespace kostrel {
namespace {

// The chunks read so far, all kept until the read ends: the offending item
// of a failure may have begun in an earlier chunk than the current one.
struct text_context {
  detail::chunk_reader& reader;
  std::string_view name;
  std::vector<std::string_view> chunks;
};

std::size_t take_chunk(core::free_form_source& s) {
  auto& t = *static_cast<text_context*>(s.context);
  std::string_view chunk = t.reader.next();
  if (!chunk.empty()) t.chunks.push_back(chunk);
  s.next = chunk.data();
  s.end = chunk.data() + chunk.size();
  return chunk.size();
}

// Where `at` lies: the line (from 1) and column (from 1), and the text from
// there on (as much as a message can show); false when it is in none of
// the chunks.
bool locate(const text_context& t, const char* at, std::size_t& line, std::size_t& column, std::string& rest) {
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < t.chunks.size(); ++i) {
    std::string_view c = t.chunks[i];
    bool here = at >= c.data() && at <= c.data() + c.size();
    std::string_view before = here ? c.substr(0, static_cast<std::size_t>(at - c.data())) : c;
    for (char ch : before) {
      if (ch == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    if (!here) continue;
    constexpr std::size_t kRestShown = 1024;
    for (std::size_t j = i; j < t.chunks.size() && rest.size() < kRestShown; ++j)
      rest.append(t.chunks[j].substr(j == i ? before.size() : 0, kRestShown - rest.size()));
    return true;
  }
  return false;
}

// The offending item as a person sees it: a quoted text or a pair up to
// its closing mark, anything else up to the next separator.
std::string_view item_text(std::string_view rest) {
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
  return rest.substr(0, n);
}

[[noreturn]] void fail_text(const core::free_form_source& s, core::failure f, const char* at,
                            std::string_view detail) {
  const auto& t = *static_cast<const text_context*>(s.context);
  if (f == core::failure::end_of_file) {
    if (s.target_index < table_values)
      throw failure_error(f, message(outside_name{t.name}, ": the table ended after ", s.target_index, " of ",
                                     table_values, " numbers"));
    throw failure_error(f, message(outside_name{t.name}, ": the table ended before the line of its last number"));
  }
  std::size_t line = 0, column = 0;
  std::string rest;
  std::string text = at != nullptr && locate(t, at, line, column, rest)
                         ? message(outside_name{t.name}, ":", line, ":", column, ": ", core::failure_message(f),
                                   " '", outside{item_text(rest)}, "'")
                         : message(outside_name{t.name}, ": ", core::failure_message(f));
  if (!detail.empty()) text += message(": ", detail);
  throw failure_error(f, text);
}

constexpr core::source_binding kTextBinding = {take_chunk, fail_text, nullptr, nullptr};

// A text in memory: one chunk, read in place.
class whole_text final : public detail::chunk_reader {
 public:
  explicit whole_text(std::string_view text) : text_(text) {}
  std::string_view next() override { return std::exchange(text_, std::string_view()); }

 private:
  std::string_view text_;
};

// The chunks of another reader as text (kostrel/input_text.h: a byte
// order mark, UTF-16, Ctrl+Z), as the series' lists are read. The other
// reader's chunks stay valid until the read ends (table_reading.h), so a
// piece of text that lies in one of them is passed on as it is; any other
// (converted from UTF-16, or held back while the text's start or a Ctrl+Z
// was judged) is copied and kept until the read ends.
class text_chunks final : public detail::chunk_reader {
 public:
  explicit text_chunks(detail::chunk_reader& bytes) : bytes_(bytes) {}

  std::string_view next() override {
    while (ready_.empty() && !ended_) {
      raw_ = bytes_.next();
      if (raw_.empty()) {
        text_.finish();
        ended_ = true;
      } else if (!text_.take(raw_)) {
        ended_ = true;
      }
    }
    if (ready_.empty()) return {};
    std::string_view piece = ready_.front();
    ready_.pop_front();
    return piece;
  }

 private:
  void take(std::string_view piece) {
    if (piece.empty()) return;
    const bool in_raw = !raw_.empty() && std::less_equal<>()(raw_.data(), piece.data()) &&
                        std::less_equal<>()(piece.data() + piece.size(), raw_.data() + raw_.size());
    if (!in_raw) {
      kept_.push_back(std::make_unique<std::string>(piece));
      piece = *kept_.back();
    }
    ready_.push_back(piece);
  }

  detail::chunk_reader& bytes_;
  std::string_view raw_;
  std::deque<std::string_view> ready_;
  input_text text_{[this](std::string_view piece) { take(piece); }};
  std::vector<std::unique_ptr<std::string>> kept_;
  bool ended_ = false;
};

}  // namespace

table detail::read_table(chunk_reader& bytes, std::string_view name) {
  auto d = std::make_shared<table::data>();
  d->source = std::string(name);
  text_chunks reader(bytes);
  text_context context{reader, name, {}};
  core::free_form_source source;
  core::bind_source(source, kTextBinding, &context);
  core::read_free_form(source, d->values.values, table_values);
  prepare(*d);
  return table(std::move(d));
}

table parse_table(std::string_view text, std::string_view name) {
  whole_text reader(text);
  return detail::read_table(reader, name);
}

}  // namespace kostrel
