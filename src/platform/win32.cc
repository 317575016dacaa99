// The platform's calls on Windows, through the Win32 API. Names are UTF-8,
// converted to UTF-16 for the wide calls; handles are HANDLE values; the
// system's errors (GetLastError) come out as the <cerrno> numbers of the
// causes the programs tell apart, any other one as kOwnError plus its code.
#include "platform/win32_common.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <thread>

#include "platform/platform.h"

namespace kostrel::platform {

namespace win32 {

int error_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME: case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: case ERROR_NOT_READY:
      return EACCES;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    // A pipe whose other end has gone, whichever side sees it.
    case ERROR_BROKEN_PIPE: case ERROR_NO_DATA: case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_CANT_RESOLVE_FILENAME:  // a loop of links
      return ELOOP;
    case ERROR_INVALID_NAME: case ERROR_INVALID_PARAMETER: case ERROR_NO_UNICODE_TRANSLATION:
      return EINVAL;
    default:
      return kOwnError + static_cast<int>(code & 0xFFFF);
  }
}

int last_error() { return error_of(::GetLastError()); }

int widen(const char* name, wide_name& out) {
  if (name[0] == '\0') return ENOENT;
  int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, out.text, kMaxWideName);
  if (n > 0) return 0;
  return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL;
}

}  // namespace win32

namespace {

using win32::error_of;
using win32::kOwnError;
using win32::last_error;
using win32::wide_name;
using win32::widen;

HANDLE handle_of(os_handle h) { return reinterpret_cast<HANDLE>(h); }
os_handle os_handle_of(HANDLE h) { return reinterpret_cast<os_handle>(h); }

constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

file_kind kind_of_type(DWORD type) {
  switch (type) {
    case FILE_TYPE_DISK: return file_kind::regular;
    case FILE_TYPE_CHAR: return file_kind::character_device;
    case FILE_TYPE_PIPE: return file_kind::fifo;
    default: return file_kind::other;
  }
}

int status_of(HANDLE h, file_status* out) {
  ::SetLastError(NO_ERROR);
  DWORD type = ::GetFileType(h);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return last_error();
  *out = file_status{};
  out->kind = kind_of_type(type);
  if (type != FILE_TYPE_DISK) {
    // A console, a pipe or a device has no identity of its own here: it is
    // never the same file as another name.
    static std::atomic<std::uint64_t> unnamed{0};
    out->volume = ~std::uint64_t{0};
    out->index = unnamed.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info)) return last_error();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) out->kind = file_kind::directory;
  out->size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  out->volume = info.dwVolumeSerialNumber;
  out->index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return 0;
}

// The existence test is the file's attributes; its identity and kind come
// from a handle that asks for no access (a directory opens only with
// backup semantics).
int win32_path_status(const char* name, file_status* out) {
  wide_name wide;
  if (int error = widen(name, wide); error != 0) return error;
  if (::GetFileAttributesW(wide.text) == INVALID_FILE_ATTRIBUTES) return last_error();
  HANDLE h = ::CreateFileW(wide.text, 0, kFullSharing | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  int error = status_of(h, out);
  ::CloseHandle(h);
  return error;
}

int win32_open(const char* name, file_access access, file_disposition disposition, os_handle* out) {
  wide_name wide;
  if (int error = widen(name, wide); error != 0) return error;
  DWORD rights = access == file_access::read_write  ? GENERIC_READ | GENERIC_WRITE
                 : access == file_access::read_only ? GENERIC_READ
                                                    : GENERIC_WRITE;
  DWORD how = disposition == file_disposition::create_new ? CREATE_NEW : OPEN_EXISTING;
  // Not inherited: the security attributes are the default ones.
  HANDLE h = ::CreateFileW(wide.text, rights, kFullSharing, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    *out = os_handle_of(h);
    return 0;
  }
  int error = last_error();
  if (error == EACCES) {
    DWORD attributes = ::GetFileAttributesW(wide.text);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
  }
  return error;
}

int win32_handle_status(os_handle h, file_status* out) { return status_of(handle_of(h), out); }

constexpr std::size_t kMostPerCall = 1u << 30;

// A pipe whose writer has gone ends the input.
int win32_read(os_handle h, void* buf, std::size_t n, std::size_t* got) {
  DWORD done = 0;
  *got = 0;
  if (!::ReadFile(handle_of(h), buf, static_cast<DWORD>(std::min(n, kMostPerCall)), &done, nullptr)) {
    DWORD code = ::GetLastError();
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    return error_of(code);
  }
  *got = done;
  return 0;
}

// Whether a read would wait is not known here for pipes, consoles and
// devices alike: the read that follows waits, and cannot be stopped.
int win32_wait_readable(os_handle, unsigned, bool* ready) {
  *ready = true;
  return 0;
}

int win32_write(os_handle h, const void* buf, std::size_t n, std::size_t* done) {
  DWORD written = 0;
  *done = 0;
  if (!::WriteFile(handle_of(h), buf, static_cast<DWORD>(std::min(n, kMostPerCall)), &written, nullptr))
    return last_error();
  *done = written;
  return 0;
}

int win32_cut(os_handle h, std::uint64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  if (!::SetFilePointerEx(handle_of(h), at, nullptr, FILE_BEGIN)) return last_error();
  if (!::SetEndOfFile(handle_of(h))) return last_error();
  return 0;
}

int win32_close(os_handle h) { return ::CloseHandle(handle_of(h)) ? 0 : last_error(); }

DWORD std_id(std_channel channel) {
  switch (channel) {
    case std_channel::input: return STD_INPUT_HANDLE;
    case std_channel::output: return STD_OUTPUT_HANDLE;
    case std_channel::error: return STD_ERROR_HANDLE;
  }
  return STD_ERROR_HANDLE;
}

os_handle win32_standard_handle(std_channel channel) { return os_handle_of(::GetStdHandle(std_id(channel))); }

// A process started without a standard handle has none (NULL): it gets the
// null device, as a closed descriptor does on POSIX systems.
void win32_plug_closed_standard_channels() {
  for (std_channel channel : {std_channel::input, std_channel::output, std_channel::error}) {
    HANDLE h = ::GetStdHandle(std_id(channel));
    if (h != nullptr && h != INVALID_HANDLE_VALUE) continue;
    HANDLE null_device = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, kFullSharing, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) ::SetStdHandle(std_id(channel), null_device);
  }
}

// Ctrl+C and Ctrl+Break end the process at once with the status Windows
// gives an interrupted console program, whatever the console's own handler
// would do (Wine's ends it with status 0). Handlers added later (the
// temporary file's, in replace_file) run before this one.
BOOL WINAPI end_interrupted(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Writes to a pipe without a reader fail with an error; there is no signal
// to ignore. No failure shows a dialog box.
void win32_prepare_process() {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ::SetConsoleCtrlHandler(end_interrupted, TRUE);
}

// The console delivers a typed line with CR LF.
std::size_t win32_typed_line_end(os_handle h) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle_of(h), &mode) ? 2 : 0;
}

// The unread rest of a typed line stays in the console's own line buffer,
// which FlushConsoleInputBuffer does not empty: it is read and dropped up
// to the line's LF. Keys typed after it are dropped as well.
int win32_discard_typed_input(os_handle h) {
  char rest[256];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle_of(h), rest, sizeof rest, &got, nullptr)) return last_error();
    if (got == 0 || std::memchr(rest, '\n', got) != nullptr) break;
  }
  return ::FlushConsoleInputBuffer(handle_of(h)) ? 0 : last_error();
}

// The program's end of the process; a build of the library alone
// (KOSTREL_LIBRARY_ONLY: the R package) has none, as on POSIX.
#ifdef KOSTREL_LIBRARY_ONLY
void win32_exit(int) { throw std::logic_error("the kostrel library never ends the process"); }
#else
void win32_exit(int status) { ::ExitProcess(static_cast<UINT>(status)); }
#endif

constexpr call_table kWin32 = {
    .path_status = win32_path_status,
    .open_file = win32_open,
    .handle_status = win32_handle_status,
    .read_file = win32_read,
    .wait_readable = win32_wait_readable,
    .write_file = win32_write,
    .cut_file = win32_cut,
    .close_file = win32_close,
    .standard_handle = win32_standard_handle,
    .plug_closed_standard_channels = win32_plug_closed_standard_channels,
    .prepare_process = win32_prepare_process,
    .typed_line_end = win32_typed_line_end,
    .discard_typed_input = win32_discard_typed_input,
    .exit_process = win32_exit,
};
call_table g_platform = kWin32;

}  // namespace

call_table& calls() { return g_platform; }
const call_table& system_calls() { return kWin32; }

// The <cerrno> causes in the words of the C library; any other one in the
// system's own, without its closing line end.
const char* error_reason(int error) {
  if (error < kOwnError) return std::strerror(error);
  thread_local char text[256];
  DWORD n = 0;
  // In English where the system has it, else in the system's language.
  for (DWORD language : {DWORD{MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)}, DWORD{0}}) {
    n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error - kOwnError), language, text, sizeof text, nullptr);
    if (n > 0) break;
  }
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.')) --n;
  if (n == 0) return "unknown system error";
  text[n] = '\0';
  return text;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
    arg.pop_back();  // the terminating NUL
    args.push_back(std::move(arg));
  }
  ::LocalFree(wide);
  return args;
}

std::size_t usable_processors() {
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace kostrel::platform
