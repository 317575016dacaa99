// What the platform's users share on every system, over its calls.
#include <cerrno>

#include "platform/platform.h"

namespace kostrel::platform {

int write_all(os_handle h, const void* buf, std::size_t n) {
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    std::size_t done = 0;
    int error = calls().write_file(h, p, n, &done);
    // An interrupted call is repeated with the same p and n, so nothing is skipped.
    if (error == EINTR) continue;
    if (error != 0) return error;
    if (done == 0) return EIO;  // a write that makes no progress would loop for ever
    // With 10 bytes to write and 4 taken, the next call gets the remaining 6 from p + 4.
    p += done;
    n -= done;
  }
  return 0;
}

int read_some(os_handle h, void* buf, std::size_t n, std::size_t* got) {
  int error;
  do {
    error = calls().read_file(h, buf, n, got);
  } while (error == EINTR);
  return error;
}

int open_to_read(const char* name, os_handle* out) {
  return open_not_directory(name, file_access::read_only, file_disposition::open_existing, out);
}

int open_to_read_without_waiting(const char* name, os_handle* out) {
  return open_not_directory(name, file_access::read_only, file_disposition::open_existing_without_waiting, out);
}

int open_not_directory(const char* name, file_access access, file_disposition disposition, os_handle* out) {
  os_handle h = kNoHandle;
  int error;
  do {
    error = calls().open_file(name, access, disposition, &h);
  } while (error == EINTR);
  if (error != 0) return error;
  file_status st;
  // A handle whose status can't be read is kept and passed on; only a known directory is refused.
  // It is closed here because the caller gets no handle along with an error.
  if (calls().handle_status(h, &st) == 0 && st.kind == file_kind::directory) {
    calls().close_file(h);
    return EISDIR;
  }
  *out = h;
  return 0;
}

}  // namespace kostrel::platform
