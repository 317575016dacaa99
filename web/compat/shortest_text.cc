#include "shortest_text.h"

// The shortest digits come from {fmt} (Debian's libfmt-dev, header-only):
// its Dragonbox conversion, the one its "{}" format uses, gives the fewest
// decimal digits that read back as the same double, the nearest of them to
// it (ties to an even last digit), with no trailing zeros. This file only
// lays them out as std::to_chars does.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kostrel::web {
namespace {

char* put(char* first, char* last, const char* text, std::size_t n) {
  if (static_cast<std::size_t>(last - first) < n) return nullptr;
  std::memcpy(first, text, n);
  return first + n;
}

}  // namespace

char* shortest_text(char* first, char* last, double x) {
  char text[40];
  std::size_t n = 0;
  if (std::signbit(x)) text[n++] = '-';
  if (std::isnan(x)) {
    std::memcpy(text + n, "nan", 3);
    return put(first, last, text, n + 3);
  }
  if (x == 0 || std::isinf(x)) {
    const char* word = x == 0 ? "0" : "inf";
    std::memcpy(text + n, word, std::strlen(word));
    return put(first, last, text, n + std::strlen(word));
  }
  // |x| = digits * 10^exponent.
  const auto shortest = fmt::detail::dragonbox::to_decimal(std::fabs(x));
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(shortest.significand));
  const int exponent = shortest.exponent;
  // Of printf's %e and %f forms of these digits, the shorter (%f on a tie).
  const int sci_exponent = exponent + count - 1;
  const int magnitude = sci_exponent < 0 ? -sci_exponent : sci_exponent;
  const int sci_length = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
  const int fixed_length = exponent >= 0 ? count + exponent : sci_exponent >= 0 ? count + 1 : 1 - sci_exponent + count;
  if (fixed_length <= sci_length) {
    if (exponent > 0) {
      // A whole number shows all its digits, as %f writes them: from 2^53
      // on they are not the shortest ones followed by zeros.
      n += static_cast<std::size_t>(std::snprintf(text + n, sizeof text - n, "%.0f", std::fabs(x)));
    } else if (sci_exponent >= 0) {
      const int before = sci_exponent + 1;
      std::memcpy(text + n, digits, static_cast<std::size_t>(before));
      n += static_cast<std::size_t>(before);
      if (count > before) {
        text[n++] = '.';
        std::memcpy(text + n, digits + before, static_cast<std::size_t>(count - before));
        n += static_cast<std::size_t>(count - before);
      }
    } else {
      text[n++] = '0';
      text[n++] = '.';
      for (int i = 0; i < -sci_exponent - 1; ++i) text[n++] = '0';
      std::memcpy(text + n, digits, static_cast<std::size_t>(count));
      n += static_cast<std::size_t>(count);
    }
  } else {
    text[n++] = digits[0];
    if (count > 1) {
      text[n++] = '.';
      std::memcpy(text + n, digits + 1, static_cast<std::size_t>(count - 1));
      n += static_cast<std::size_t>(count - 1);
    }
    n += static_cast<std::size_t>(std::snprintf(text + n, sizeof text - n, "e%c%02d", sci_exponent < 0 ? '-' : '+', magnitude));
  }
  return put(first, last, text, n);
}

}  // namespace kostrel::web
