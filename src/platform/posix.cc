#include "platform/platform.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace textio {
namespace {

int posix_stat(const char* path, struct stat* st) { return ::stat(path, st); }
int posix_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t posix_read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t posix_write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
int posix_fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int posix_ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int posix_close(int fd) { return ::close(fd); }
int posix_getfd(int fd) { return ::fcntl(fd, F_GETFD); }
int posix_dup2(int from, int to) { return ::dup2(from, to); }
void posix_ignore_signal(int signal) { std::signal(signal, SIG_IGN); }
int posix_flush_typed_input(int fd) { return ::tcflush(fd, TCIFLUSH); }
void posix_exit(int status) { ::_exit(status); }

constexpr platform_ops kPosix = {
    .stat_path = posix_stat,
    .open_path = posix_open,
    .read_fd = posix_read,
    .write_fd = posix_write,
    .fstat_fd = posix_fstat,
    .ftruncate_fd = posix_ftruncate,
    .close_fd = posix_close,
    .getfd_fd = posix_getfd,
    .dup2_fd = posix_dup2,
    .ignore_signal = posix_ignore_signal,
    .flush_typed_input = posix_flush_typed_input,
    .exit_process = posix_exit,
};
platform_ops g_platform = kPosix;

}  // namespace

platform_ops& platform() { return g_platform; }
const platform_ops& posix_platform() { return kPosix; }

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

std::size_t usable_processors() {
#if defined(__linux__)
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace textio
