#include "kostrel/input_text.h"

#include <memory>

namespace kostrel {
namespace {

constexpr char kCtrlZ = '\x1a';

}  // namespace

namespace detail {

// The text after the encoding is known: Ctrl+Z at the end of a line or of
// the input, as input_file.h says. A Ctrl+Z that ends a piece waits for
// the next piece (or the end) to be judged.
class ctrl_z_end {
 public:
  explicit ctrl_z_end(const std::function<void(std::string_view)>& take) : take_(take) {}

  // False where the text has ended (and for every piece after that).
  bool take(std::string_view text) {
    if (ended_) return false;
    if (held_ && !text.empty()) {
      held_ = false;
      if (held_at_line_start_ && (text[0] == '\n' || text[0] == '\r')) return end();
      pass(std::string_view(&kCtrlZ, 1));
    }
    while (!text.empty()) {
      std::size_t z = text.find(kCtrlZ);
      if (z == std::string_view::npos) {
        pass(text);
        return true;
      }
      bool line_start = z == 0 ? at_line_start_ : text[z - 1] == '\n' || text[z - 1] == '\r';
      if (z + 1 == text.size()) {
        pass(text.substr(0, z));
        held_ = true;
        held_at_line_start_ = line_start;
        return true;
      }
      if (line_start && (text[z + 1] == '\n' || text[z + 1] == '\r')) {
        pass(text.substr(0, z));
        return end();
      }
      pass(text.substr(0, z + 1));
      text.remove_prefix(z + 1);
    }
    return true;
  }

  bool ended() const { return ended_; }

 private:
  bool end() {
    ended_ = true;
    return false;
  }

  void pass(std::string_view text) {
    if (text.empty()) return;
    at_line_start_ = text.back() == '\n' || text.back() == '\r';
    take_(text);
  }

  std::function<void(std::string_view)> take_;  // a copy: the caller's may be a temporary
  bool at_line_start_ = true;
  bool held_ = false, held_at_line_start_ = false;
  bool ended_ = false;
};

}  // namespace detail

namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

constexpr char32_t kReplacement = 0xfffd;

}  // namespace

namespace detail {

// UTF-16 of either byte order to UTF-8, piece by piece: an odd byte or a
// lead surrogate at the end of a piece waits for the next.
class utf16_to_utf8 {
 public:
  explicit utf16_to_utf8(bool big_endian) : big_endian_(big_endian) {}

  // The UTF-8 of `bytes`, after what was held from earlier pieces.
  std::string_view convert(std::string_view bytes) {
    out_.clear();
    for (char b : bytes) {
      if (!odd_) {
        first_ = static_cast<unsigned char>(b);
        odd_ = true;
        continue;
      }
      odd_ = false;
      unsigned second = static_cast<unsigned char>(b);
      unit(static_cast<char16_t>(big_endian_ ? first_ << 8 | second : second << 8 | first_));
    }
    return out_;
  }

  // What is held at the end of the input.
  std::string_view finish() {
    out_.clear();
    if (lead_ != 0 || odd_) append_utf8(out_, kReplacement);
    if (lead_ != 0 && odd_) append_utf8(out_, kReplacement);
    lead_ = 0, odd_ = false;
    return out_;
  }

 private:
  void unit(char16_t u) {
    if (u >= 0xdc00 && u <= 0xdfff && lead_ != 0) {
      append_utf8(out_, 0x10000 + ((static_cast<char32_t>(lead_) - 0xd800) << 10) + (u - 0xdc00u));
      lead_ = 0;
      return;
    }
    if (lead_ != 0) append_utf8(out_, kReplacement), lead_ = 0;
    if (u >= 0xd800 && u <= 0xdbff) {
      lead_ = u;
      return;
    }
    append_utf8(out_, u >= 0xdc00 && u <= 0xdfff ? kReplacement : u);
  }

  bool big_endian_;
  bool odd_ = false;
  unsigned first_ = 0;
  char16_t lead_ = 0;
  std::string out_;
};

}  // namespace detail

input_text::input_text(const std::function<void(std::string_view)>& take)
    : text_(std::make_unique<detail::ctrl_z_end>(take)) {}

input_text::~input_text() = default;


// The first bytes are judged where they are when there are enough of them
// to tell the encoding (3, the longest mark), so that a text read in one
// piece is passed on without a copy; fewer are kept until more come.
bool input_text::take(std::string_view bytes) {
  if (text_->ended()) return false;
  if (!known_) {
    if (start_.empty() && bytes.size() >= 3) {
      bytes.remove_prefix(judge(bytes, false));
    } else {
      start_.append(bytes);
      const std::size_t mark = judge(start_, false);
      if (!known_) return true;
      bytes = std::string_view(start_).substr(mark);
    }
  }
  if (utf16_) return text_->take(utf16_->convert(bytes));
  return text_->take(bytes);
}

void input_text::finish() {
  if (text_->ended()) return;
  if (!known_) {
    const std::string_view rest = std::string_view(start_).substr(judge(start_, true));
    if (!text_->take(utf16_ ? utf16_->convert(rest) : rest)) return;
  }
  if (utf16_ && !text_->take(utf16_->finish())) return;
  text_->take({});
}

// Whether the first bytes `s` tell the encoding (at the end, whatever they
// are): known_ once they do, and the length of the mark they start with.
std::size_t input_text::judge(std::string_view s, bool at_end) {
  constexpr std::string_view utf8_mark = "\xef\xbb\xbf", le_mark = "\xff\xfe", be_mark = "\xfe\xff";
  if (s.starts_with(le_mark) || s.starts_with(be_mark)) {
    utf16_ = std::make_unique<detail::utf16_to_utf8>(s.starts_with(be_mark));
    known_ = true;
    return 2;
  }
  if (s.starts_with(utf8_mark)) {
    known_ = true;
    return 3;
  }
  if (!at_end && s.size() < 3 &&
      (utf8_mark.starts_with(s) || le_mark.starts_with(s) || be_mark.starts_with(s)))
    return 0;
  known_ = true;
  return 0;
}

std::string decoded_text(std::string_view bytes) {
  std::string text;
  input_text in([&](std::string_view piece) { text.append(piece); });
  if (in.take(bytes)) in.finish();
  return text;
}

}  // namespace kostrel
