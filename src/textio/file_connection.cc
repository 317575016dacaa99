#include "textio/file_connection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/platform.h"
#include "textio/run_end.h"

namespace textio {
namespace detail {

// The open number for the cause of a refused open.
failure open_failure_for(int error) {
  switch (error) {
    case EACCES: case EPERM: case EROFS: case EISDIR: case EBUSY: case ETXTBSY:
      return failure::open_access_denied;
    case EEXIST:
      return failure::open_file_exists;
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP:
      return failure::open_not_found;
    case EMFILE: case ENFILE:
      return failure::open_too_many_files;
    default:
      return failure::open_other;
  }
}

// The write number for the cause of a refused write or cut. A read-only
// descriptor refuses a write with EBADF and a cut with EINVAL.
failure write_failure_for(int error, access_mode access) {
  switch (error) {
    case EACCES: case EPERM: case EBADF: case EROFS: case ETXTBSY:
      return failure::write_access_denied;
    case ENOSPC: case EDQUOT:
      return failure::write_disk_full;
    case EINVAL:
      if (access == access_mode::read_only) return failure::write_access_denied;
      return failure::write_failed;
    default:
      return failure::write_failed;
  }
}

}  // namespace detail

namespace {

void set_name(file_connection& c, std::string_view name) {
  if (name.size() > file_connection::kMaxName) name = name.substr(0, file_connection::kMaxName);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::memcpy(c.name, name.data(), name.size());
  c.name[name.size()] = '\0';
  c.name_length = name.size();
}

// One open try. A directory is refused like a file without access: on this
// platform a read-only open of a directory would succeed.
int try_open(const char* name, int flags, int& error) {
  int fd = platform().open_path(name, flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat st;
  if (platform().fstat_fd(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    platform().close_fd(fd);
    error = EISDIR;
    return -1;
  }
  return fd;
}

[[noreturn]] void fail_write(file_connection& c, failure_kind kind, int error) {
  failure f = detail::write_failure_for(error, c.access);
  fail_run(kind, f, c.name_view(), f == failure::write_failed ? std::strerror(error) : "");
}

// Hands the buffer to the platform in one write (retrying what a short
// write left) at the end of what was written so far.
void flush_buffer(file_connection& c, failure_kind kind) {
  if (c.fill == 0) return;
  std::size_t n = c.fill;
  c.fill = 0;
  int error = write_all(c.handle, c.buffer, n);
  if (error != 0) fail_write(c, kind, error);
}

// The first write on a connection cuts the file at the write position
// (always byte 0 here), so an old, longer file keeps none of its bytes.
void start_writing(file_connection& c) {
  struct stat st;
  if (platform().fstat_fd(c.handle, &st) == 0 && st.st_size > 0) {
    if (platform().ftruncate_fd(c.handle, 0) != 0) fail_write(c, failure_kind::write, errno);
  }
  c.writing = true;
}

}  // namespace

void connect_file(file_connection& c, std::string_view name) {
  set_name(c, name);
  struct stat st;
  bool exists = platform().stat_path(c.name, &st) == 0;
  int disposition = exists ? 0 : (O_CREAT | O_EXCL);
  constexpr int kAccess[] = {O_RDWR, O_RDONLY, O_WRONLY};
  constexpr access_mode kMode[] = {access_mode::read_write, access_mode::read_only,
                                   access_mode::write_only};
  int error = 0;
  for (int i = 0; i < 3; ++i) {
    int fd = try_open(c.name, kAccess[i] | disposition, error);
    if (fd >= 0) {
      c.handle = fd;
      c.access = kMode[i];
      c.connected = true;
      c.writing = !exists;
      c.fill = 0;
      register_connection(c);
      return;
    }
  }
  failure f = detail::open_failure_for(error);
  fail_run(failure_kind::open, f, c.name_view(), f == failure::open_other ? std::strerror(error) : "");
}

void write_bytes(file_connection& c, const char* bytes, std::size_t n) {
  if (!c.writing) start_writing(c);
  while (n > 0) {
    if (c.fill == file_connection::kBufferSize) flush_buffer(c, failure_kind::write);
    std::size_t room = file_connection::kBufferSize - c.fill;
    std::size_t take = n < room ? n : room;
    std::memcpy(c.buffer + c.fill, bytes, take);
    c.fill += take;
    bytes += take;
    n -= take;
  }
}

std::size_t read_block(file_connection& c, char* out, std::size_t capacity) {
  if (capacity > file_connection::kBufferSize) capacity = file_connection::kBufferSize;
  for (;;) {
    ssize_t got = platform().read_fd(c.handle, out, capacity);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    fail_run(failure_kind::read, failure::read_failed, c.name_view(), std::strerror(errno));
  }
}

void close_file(file_connection& c) {
  if (!c.connected) return;
  // The connection is gone whatever the close meets, so a refused write
  // here is reported once and never tried again by the end of the run.
  c.connected = false;
  unregister_connection(c);
  flush_buffer(c, failure_kind::close);
  platform().close_fd(c.handle);
  c.handle = -1;
}

}  // namespace textio
