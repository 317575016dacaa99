/*
 * Sends system calls through a replaceable table of function pointers that starts as the POSIX
 * set. A change made through platform() affects later calls, write_all's included, while
 * posix_platform() stays constant.
 */
#include "textio/platform.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace textio {
namespace {

int posix_stat(const char* path, struct stat* st) { return ::stat(path, st); }
int posix_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t posix_read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t posix_write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
int posix_fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int posix_ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int posix_close(int fd) { return ::close(fd); }
// _exit runs no atexit handlers and flushes no stdio buffers, so pending output must be written
// first.
void posix_exit(int status) { ::_exit(status); }

constexpr platform_ops kPosix = {posix_stat,      posix_open,  posix_read, posix_write,
                                 posix_fstat,     posix_ftruncate, posix_close, posix_exit};
platform_ops g_platform = kPosix;

}  // namespace

platform_ops& platform() { return g_platform; }
const platform_ops& posix_platform() { return kPosix; }

// Returns 0 or an errno value; after a short write, say 1000 of 1024 bytes, the loop sends the
// remaining 24.
int write_all(int fd, const void* buf, std::size_t n) {
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t done = g_platform.write_fd(fd, p, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return EIO;  // a write that makes no progress would loop for ever
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return 0;
}

}  // namespace textio
