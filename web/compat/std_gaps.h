// What the C++ library of the WebAssembly toolchain (emscripten 3.1.6's
// libc++) lacks of C++20, filled in for the page's build, which puts this
// file before every C++ source (-include); no other build uses it.
//   std::bit_cast: the compiler's own __builtin_bit_cast.
//   std::to_chars of a double: the shortest text (shortest_text.h), and the
//   scientific form with a given precision through snprintf, whose
//   conversion (musl's) is exact.
#pragma once

#include <charconv>
#include <cstdio>
#include <system_error>
#include <type_traits>
#include <version>

#include "shortest_text.h"

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value) {
  char* end = kostrel::web::shortest_text(first, last, value);
  if (end == nullptr) return {last, errc::value_too_large};
  return {end, errc{}};
}

// Only the scientific form, the one the library asks for.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  if (format != chars_format::scientific) return {last, errc::invalid_argument};
  const int n = snprintf(first, static_cast<size_t>(last - first), "%.*e", precision, value);
  if (n < 0 || n >= last - first) return {last, errc::value_too_large};
  return {first + n, errc{}};
}

}  // namespace std
