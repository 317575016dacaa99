// replace_file on Windows: links followed by the system (the final path of
// a handle), a temporary file of a short name made beside the target, moved over it with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING); Ctrl+C, Ctrl+Break and the
// console's closing remove the temporary file before they end the process.
#include "platform/win32_common.h"

#include <atomic>
#include <cerrno>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kostrel::platform {
namespace {

// The attributes a replaced file keeps; a read-only one is refused first.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using win32::last_error;

int write_in_place(const std::wstring& name, const void* data, std::size_t n) {
  HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, kFullSharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  int err = 0;
  // A disk file is cut to what is written; a device is not a file to cut.
  if (::GetFileType(h) == FILE_TYPE_DISK && !::SetEndOfFile(h)) err = last_error();
  if (err == 0) err = write_all(reinterpret_cast<os_handle>(h), data, n);
  if (!::CloseHandle(h) && err == 0) err = last_error();
  return err;
}

// The temporary file being written, removed if the console's Ctrl+C,
// Ctrl+Break or closing ends the process meanwhile.
wchar_t temporary_name[32768];
std::atomic<bool> temporary_exists{false};

BOOL WINAPI remove_temporary(DWORD) {
  if (temporary_exists.exchange(false)) ::DeleteFileW(temporary_name);
  return FALSE;  // the next handler (in the end the system's) ends the process
}

// While it lives, the console's signals remove the temporary file first.
class temporary_guard {
 public:
  temporary_guard() { ::SetConsoleCtrlHandler(remove_temporary, TRUE); }
  temporary_guard(const temporary_guard&) = delete;
  temporary_guard& operator=(const temporary_guard&) = delete;
  ~temporary_guard() {
    temporary_exists = false;
    ::SetConsoleCtrlHandler(remove_temporary, FALSE);
  }

  // A new file `<folder>\.kostrel-<process>-<try>` beside `target`.
  int make(const std::wstring& target, HANDLE* out) {
    std::size_t cut = target.find_last_of(L"\\/:");
    std::wstring folder = cut == std::wstring::npos ? L"" : target.substr(0, cut + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::wstring name = folder + L".kostrel-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                          std::to_wstring(::GetTickCount64() % 1000000 + attempt);
      if (name.size() >= std::size(temporary_name)) return ENAMETOOLONG;
      std::wmemcpy(temporary_name, name.c_str(), name.size() + 1);
      // Shared for deletion only: a Ctrl+C handler may remove the file
      // while it is being written.
      HANDLE h = ::CreateFileW(temporary_name, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        temporary_exists = true;
        *out = h;
        return 0;
      }
      if (int err = last_error(); err != EEXIST) return err;
    }
    return EEXIST;
  }
  // The file is moved or removed: nothing is left to clean up.
  void release() { temporary_exists = false; }
};

// `target` gets the content through a temporary file in its folder, moved
// over it at the end; `kept` are the attributes of the file replaced.
int write_through_temporary(const std::wstring& target, const void* data, std::size_t n, DWORD kept) {
  temporary_guard guard;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (int err = guard.make(target, &h); err != 0) return err;
  int err = write_all(reinterpret_cast<os_handle>(h), data, n);
  if (!::CloseHandle(h) && err == 0) err = last_error();
  if (err == 0 && kept != 0 && !::SetFileAttributesW(temporary_name, kept)) err = last_error();
  if (err == 0 && !::MoveFileExW(temporary_name, target.c_str(), MOVEFILE_REPLACE_EXISTING)) err = last_error();
  if (err != 0) ::DeleteFileW(temporary_name);
  guard.release();
  return err;
}

// The name a link finally leads to, from a handle opened through it.
int final_name(HANDLE h, std::wstring* out) {
  DWORD n = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED);
  if (n == 0) return last_error();
  out->assign(n, L'\0');
  n = ::GetFinalPathNameByHandleW(h, out->data(), n, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= out->size()) return last_error();
  out->resize(n);
  return 0;
}

}  // namespace

bool names_file_stream(const char* name) {
  std::string_view rest(name);
  for (std::string_view prefix : {"\\\\?\\", "\\\\.\\", "\\??\\"})
    if (rest.starts_with(prefix)) rest.remove_prefix(prefix.size());
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')))
    rest.remove_prefix(2);
  return rest.find(':') != std::string_view::npos;
}

int replace_file(const char* path, const void* data, std::size_t n) {
  if (names_file_stream(path)) return EINVAL;
  win32::wide_name wide;
  if (int err = win32::widen(path, wide); err != 0) return err;
  const std::wstring name = wide.text;
  DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    int err = last_error();
    return err == ENOENT ? write_through_temporary(name, data, n, 0) : err;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  // What the name leads to, links followed: a device (NUL, CON) or a pipe
  // is written in place, a file on disk replaced.
  HANDLE h = ::CreateFileW(name.c_str(), 0, kFullSharing, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A link to a name not taken yet is not followed: not found.
  if (h == INVALID_HANDLE_VALUE) return last_error();
  ::SetLastError(NO_ERROR);
  DWORD type = ::GetFileType(h);
  BY_HANDLE_FILE_INFORMATION info{};
  int err = 0;
  if (type == FILE_TYPE_DISK && !::GetFileInformationByHandle(h, &info)) err = last_error();
  std::wstring target = name;
  if (err == 0 && type == FILE_TYPE_DISK && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) err = final_name(h, &target);
  ::CloseHandle(h);
  if (err != 0) return err;
  if (type != FILE_TYPE_DISK) return write_in_place(name, data, n);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return EACCES;
  return write_through_temporary(target, data, n, info.dwFileAttributes & kKeptAttributes);
}

}  // namespace kostrel::platform
