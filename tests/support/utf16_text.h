// Test support: a text as UTF-16 with its byte order mark, as PowerShell
// and a spreadsheet's "Unicode text" write it.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

inline std::string utf16(std::u16string_view text, bool big_endian) {
  std::string out = big_endian ? "\xfe\xff" : "\xff\xfe";
  for (char16_t u : text) {
    char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xff);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

}  // namespace test_support
