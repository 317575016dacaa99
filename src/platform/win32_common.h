// What the Windows files of the platform layer share: the system's errors
// as the layer's numbers, and UTF-8 names as UTF-16; <windows.h> without
// its min and max macros and its rarely used parts.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kostrel::platform::win32 {

// Errors the programs do not tell apart keep the system's own code above
// this base, for error_reason.
inline constexpr int kOwnError = 0x10000;

// A system error code (GetLastError) as the layer's number: a <cerrno>
// value for the causes the programs tell apart, else kOwnError plus it.
int error_of(DWORD code);
// The same for the calling thread's last error.
int last_error();

// A UTF-8 name as UTF-16, in a buffer of the caller's (no heap: the
// program runs without one). ENOENT for an empty name, ENAMETOOLONG, or
// EINVAL for bytes that are not UTF-8.
inline constexpr int kMaxWideName = 4096;
struct wide_name {
  wchar_t text[kMaxWideName];
};
int widen(const char* name, wide_name& out);

}  // namespace kostrel::platform::win32
