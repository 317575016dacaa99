// Test support on Windows: a UTF-8 name as the UTF-16 one the system
// takes, for the tests' own calls of the wide API.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

inline std::wstring wide(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, w.data(), n);
  w.pop_back();
  return w;
}

}  // namespace test_support
