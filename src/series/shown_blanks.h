// A text from outside as a message shows it (kostrel::shown_text), with its
// no-break spaces (U+00A0, U+2007, U+202F) escaped too: where they stand
// beside a number or a name they look like blanks, so a text refused for
// them would look the same as one that is taken.
//   "1500\xc2\xa0" -> "1500\\xc2\\xa0"
#pragma once

#include <kostrel/text.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace kostrel::series {

inline constexpr std::string_view no_break_spaces[] = {"\xc2\xa0", "\xe2\x80\x87", "\xe2\x80\xaf"};

inline std::string shown_with_no_break_spaces(std::string_view text) {
  std::string shown;
  std::size_t segment = 0;
  for (std::size_t k = 0; k < text.size();) {
    std::string_view nb;
    for (std::string_view candidate : no_break_spaces)
      if (text.substr(k).starts_with(candidate)) nb = candidate;
    if (nb.empty()) {
      ++k;
      continue;
    }
    shown += kostrel::shown_text(text.substr(segment, k - segment));
    for (char c : nb) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      shown += hex;
    }
    k += nb.size();
    segment = k;
  }
  return shown + kostrel::shown_text(text.substr(segment));
}

}  // namespace kostrel::series
