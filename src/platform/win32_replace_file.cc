// replace_file and file_replacement on Windows: links followed by the system (the final path of
// a handle), a temporary file of a short name made beside the target, moved over it with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING); Ctrl+C, Ctrl+Break and the
// console's closing remove the temporary file before they end the process.
#include "platform/win32_common.h"

#include <atomic>
#include <cerrno>
#include <cwchar>
#include <memory>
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

// The temporary files being written (one for each replacement open at
// once: a plot's within --output's), removed if the console's Ctrl+C,
// Ctrl+Break or closing ends the process meanwhile.
constexpr int kSlots = 2;
wchar_t temporary_names[kSlots][32768];
std::atomic<bool> temporary_exists[kSlots] = {};
bool slot_taken[kSlots] = {};
int guards = 0;  // the handler is in the console's list while one lives

BOOL WINAPI remove_temporary(DWORD) {
  for (int k = 0; k < kSlots; ++k)
    if (temporary_exists[k].exchange(false)) ::DeleteFileW(temporary_names[k]);
  return FALSE;  // the next handler (in the end the system's) ends the process
}

// While it lives, the console's signals remove the temporary files first.
class temporary_guard {
 public:
  temporary_guard() {
    if (guards++ == 0) ::SetConsoleCtrlHandler(remove_temporary, TRUE);
  }
  temporary_guard(const temporary_guard&) = delete;
  temporary_guard& operator=(const temporary_guard&) = delete;
  ~temporary_guard() {
    release();
    if (--guards == 0) ::SetConsoleCtrlHandler(remove_temporary, FALSE);
  }

  // A new file `<folder>\.kostrel-<process>-<try>` beside `target`, in a
  // free slot.
  int make(const std::wstring& target, HANDLE* out) {
    for (int k = 0; k < kSlots && slot_ < 0; ++k)
      if (!slot_taken[k]) slot_ = k;
    if (slot_ < 0) return EBUSY;
    slot_taken[slot_] = true;
    wchar_t* temporary_name = temporary_names[slot_];
    std::size_t cut = target.find_last_of(L"\\/:");
    std::wstring folder = cut == std::wstring::npos ? L"" : target.substr(0, cut + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::wstring name = folder + L".kostrel-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                          std::to_wstring(::GetTickCount64() % 1000000 + attempt);
      if (name.size() >= std::size(temporary_names[0])) return ENAMETOOLONG;
      std::wmemcpy(temporary_name, name.c_str(), name.size() + 1);
      // Shared for deletion only: a Ctrl+C handler may remove the file
      // while it is being written.
      HANDLE h = ::CreateFileW(temporary_name, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        temporary_exists[slot_] = true;
        *out = h;
        return 0;
      }
      if (int err = last_error(); err != EEXIST) return err;
    }
    return EEXIST;
  }
  const wchar_t* name() const { return temporary_names[slot_]; }
  // The file is moved or removed: nothing is left to clean up.
  void release() {
    if (slot_ < 0) return;
    temporary_exists[slot_] = false;
    slot_taken[slot_] = false;
    slot_ = -1;
  }

 private:
  int slot_ = -1;
};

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

// A file replaced through a temporary file in its folder (`guard` set),
// or written in place; `kept` are the attributes of the file replaced.
struct file_replacement::state {
  std::unique_ptr<temporary_guard> guard;
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring target;
  DWORD kept = 0;
  int error = 0;  // of a write: commit() gives it

  int open_in_place(const std::wstring& name) {
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, kFullSharing, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    // A disk file is cut to what is written; a device is not a file to cut.
    if (::GetFileType(h) == FILE_TYPE_DISK && !::SetEndOfFile(h)) {
      int err = last_error();
      ::CloseHandle(h);
      return err;
    }
    handle = h;
    return 0;
  }

  int open_temporary(const std::wstring& name, DWORD attributes) {
    target = name;
    kept = attributes;
    guard = std::make_unique<temporary_guard>();
    if (int err = guard->make(target, &handle); err != 0) {
      guard.reset();
      return err;
    }
    return 0;
  }

  // The temporary file, if any, removed; the handle closed.
  void drop() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    if (guard) {
      ::DeleteFileW(guard->name());
      guard->release();
      guard.reset();
    }
  }
};

file_replacement::file_replacement() : state_(std::make_unique<state>()) {}

file_replacement::~file_replacement() { state_->drop(); }

bool file_replacement::through_temporary() const { return state_->guard != nullptr; }

int file_replacement::open(const char* path) {
  state& s = *state_;
  if (names_file_stream(path)) return EINVAL;
  win32::wide_name wide;
  if (int err = win32::widen(path, wide); err != 0) return err;
  const std::wstring name = wide.text;
  DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    int err = last_error();
    return err == ENOENT ? s.open_temporary(name, 0) : err;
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
  if (type != FILE_TYPE_DISK) return s.open_in_place(name);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return EACCES;
  return s.open_temporary(target, info.dwFileAttributes & kKeptAttributes);
}

int file_replacement::write(const void* data, std::size_t n) {
  state& s = *state_;
  if (s.error == 0 && s.handle == INVALID_HANDLE_VALUE) s.error = EBADF;
  if (s.error == 0) s.error = write_all(reinterpret_cast<os_handle>(s.handle), data, n);
  return s.error;
}

int file_replacement::commit() {
  state& s = *state_;
  if (s.handle == INVALID_HANDLE_VALUE) return s.error != 0 ? s.error : EBADF;
  int err = s.error;
  if (!::CloseHandle(s.handle) && err == 0) err = last_error();
  s.handle = INVALID_HANDLE_VALUE;
  if (s.guard) {
    if (err == 0 && s.kept != 0 && !::SetFileAttributesW(s.guard->name(), s.kept)) err = last_error();
    if (err == 0 && !::MoveFileExW(s.guard->name(), s.target.c_str(), MOVEFILE_REPLACE_EXISTING))
      err = last_error();
    if (err != 0) ::DeleteFileW(s.guard->name());
    s.guard->release();
    s.guard.reset();
  }
  return err;
}

int replace_file(const char* path, const void* data, std::size_t n) {
  file_replacement r;
  if (int err = r.open(path); err != 0) return err;
  if (int err = r.write(data, n); err != 0) return err;
  return r.commit();
}

}  // namespace kostrel::platform
