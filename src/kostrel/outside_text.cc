// Texts from outside (names, lines of a file, a user's text) made safe to
// show: in a message (shown_text), or in JSON and XML (valid_utf8).
#include <cstdint>
#include <string>

#include "kostrel/kostrel.h"
#include <kostrel/text.h>

namespace kostrel {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0
// where the first byte starts none (a stray continuation byte, an overlong
// form, a surrogate, a code point above U+10FFFF, a cut sequence).
std::size_t utf8_length(std::string_view s, char32_t& code) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = b(0);
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  char32_t c = n == 1 ? lead : lead & (0x7f >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xc0) != 0x80) return 0;
    c = (c << 6) | (b(i) & 0x3f);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  code = c;
  return n;
}

// Characters that print nothing or move the line: the C0 and C1 controls,
// DEL, and the invisible format characters (zero-width marks, bidi
// controls, the byte order mark).
bool invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x200b && c <= 0x200f) ||
         (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x2064) || c == 0xfeff;
}

void append_escaped(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t max_characters) {
  std::string shown;
  std::size_t characters = 0;
  while (!text.empty()) {
    if (characters == max_characters) return shown + "...";
    char32_t code = 0;
    std::size_t n = utf8_length(text, code);
    if (n == 0) {
      append_escaped(shown, text.substr(0, 1));
      n = 1;
    } else if (invisible(code)) {
      append_escaped(shown, text.substr(0, n));
    } else {
      shown.append(text.substr(0, n));
    }
    text.remove_prefix(n);
    ++characters;
  }
  return shown;
}

std::string valid_utf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    std::size_t n = utf8_length(text, code);
    if (n == 0) {
      valid += "\xef\xbf\xbd";  // U+FFFD
      n = 1;
    } else {
      valid.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return valid;
}

}  // namespace kostrel
