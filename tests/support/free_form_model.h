// Test support: an independent model of the free-form read of a file, one
// character at a time over the whole input held in memory, written from the
// reading rules and not from the reader. Tests and the fuzz target compare
// the reader against it; the conversion of a value text is the shared
// convert_number_text, since the model checks the tokenizer, not the conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/number_text.h"

namespace test_support {

struct model_result {
  std::vector<double> targets;
  int failure = 0;           // the condition's number, 0 when the read returned
  std::size_t consumed = 0;  // bytes of the input taken (the supplied line end not counted)
};

namespace detail {

struct model_failure {
  int number;
};

class model_stream {
 public:
  explicit model_stream(const std::string& bytes) : bytes_(bytes) {}
  // The next character; after a last line without a line feed, one line
  // feed is supplied; needing more is the end of file.
  char get() {
    if (pos_ < bytes_.size()) return bytes_[pos_++];
    if (!supplied_ && !bytes_.empty() && bytes_.back() != '\n') {
      supplied_ = true;
      return '\n';
    }
    throw model_failure{6501};
  }
  // Drops characters up to and including the next line feed, starting
  // with `c`, already taken.
  void finish_line_from(char c) {
    while (c != '\n') c = get();
  }
  std::size_t consumed() const { return pos_; }

 private:
  const std::string& bytes_;
  std::size_t pos_ = 0;
  bool supplied_ = false;
};

inline void model_repeat(const std::string& text, std::uint64_t& pending) {
  if (pending > 0) throw model_failure{6503};
  std::string digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
  std::uint64_t r = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') throw model_failure{6101};
    r = r > 2147483647u ? r : r * 10 + static_cast<unsigned>(c - '0');
  }
  if (r > 2147483647u) throw model_failure{6100};
  if (r == 0) throw model_failure{6502};
  pending = r - 1;
}

enum class model_sep { comma, blank, slash };

}  // namespace detail

// Reads `count` targets (starting as `initial`) from `bytes` by the rules
// for a file source.
inline model_result model_read(const std::string& bytes, std::size_t count, double initial = 0) {
  using namespace detail;
  model_result out;
  out.targets.assign(count, initial);
  model_stream in(bytes);
  model_sep last = model_sep::comma;
  std::uint64_t pending = 0;
  bool null_value = true, line_finished = false;
  double value = 0;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      if (last == model_sep::slash && pending == 0) break;
      if (pending > 0) {
        --pending;
        if (!null_value) out.targets[i] = value;
        continue;
      }
      std::string text;
      enum { plain, quoted, paired } form = plain;
      bool closed = false;
      char quote = 0;
      std::size_t item_length = 0;  // characters of a quoted or paired item after its opening
      line_finished = false;
      model_sep sep;
      for (;;) {
        char c = in.get();
        if (c == '\r' || c == '\n') {
          in.finish_line_from(c);
          if (!text.empty()) line_finished = true;
          c = ' ';
        }
        // A quoted or paired item ends the read once it runs beyond 260 characters.
        if (form == quoted) {
          if (closed) throw model_failure{6504};
          if (c == quote)
            closed = true;
          else
            text += c;
          if (++item_length > 260) throw model_failure{6504};
          continue;
        }
        if (form == paired && ++item_length > 260) throw model_failure{6504};
        if (c == ' ' || c == '\t') {
          if (form == paired || (text.empty() && pending == 0)) continue;
          sep = model_sep::blank;
          break;
        }
        if (c == '(' && text.empty()) {
          if (form != paired) item_length = 0;
          form = paired;
          continue;
        }
        if ((c == '\'' || c == '"') && text.empty()) {
          form = quoted;
          quote = c;
          item_length = 0;
          continue;
        }
        if (c == ')' && form == paired) {
          sep = model_sep::blank;
          break;
        }
        if (c == '*') {
          model_repeat(text, pending);
          text.clear();
          continue;
        }
        if (c == ',' && form != paired) {
          if (text.empty() && last == model_sep::blank && pending == 0) {
            last = model_sep::comma;
            continue;
          }
          sep = model_sep::comma;
          break;
        }
        if (c == '/') {
          sep = model_sep::slash;
          break;
        }
        text += c;
        // A value text ends the read as soon as it runs beyond 260 characters.
        if (form == plain && text.size() > 260) throw model_failure{6103};
      }
      last = sep;
      if (form != plain) throw model_failure{6504};
      null_value = text.empty();
      if (null_value) continue;
      if (text.size() > 260) throw model_failure{6103};
      double v;
      switch (kostrel::core::convert_number_text(text.data(), text.data() + text.size(), v)) {
        case kostrel::core::number_status::ok:
          break;
        case kostrel::core::number_status::invalid:
          throw model_failure{6103};
        case kostrel::core::number_status::overflow:
          throw model_failure{6102};
      }
      value = v;
      out.targets[i] = v;
    }
    if (!line_finished) in.finish_line_from(in.get());
  } catch (const model_failure& f) {
    out.failure = f.number;
  }
  out.consumed = in.consumed();
  return out;
}

}  // namespace test_support
