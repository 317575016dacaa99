// The thin layer between the program and the operating system.
//
// Every system call the program makes goes through `platform()`, a table of
// plain function pointers that starts out holding the POSIX calls. A test
// can swap one entry to make a fault happen that cannot be made real (an I/O
// error from a disk, say), and put the original back afterwards.
//
// `exit_process` ends the process; it never returns in the program. A test
// may replace it with a function that throws, to observe a failure report in
// the same process.
#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace textio {

struct platform_ops {
  int (*stat_path)(const char* path, struct stat* st);
  int (*open_path)(const char* path, int flags, mode_t mode);
  ssize_t (*read_fd)(int fd, void* buf, std::size_t n);
  ssize_t (*write_fd)(int fd, const void* buf, std::size_t n);
  int (*fstat_fd)(int fd, struct stat* st);
  int (*ftruncate_fd)(int fd, off_t length);
  int (*close_fd)(int fd);
  int (*getfd_fd)(int fd);              // fcntl(fd, F_GETFD): -1 with EBADF when fd is closed
  int (*dup2_fd)(int from, int to);
  void (*ignore_signal)(int signal);    // the signal's action becomes SIG_IGN
  int (*flush_typed_input)(int fd);     // tcflush(fd, TCIFLUSH): drops typed input not yet read
  void (*exit_process)(int status);
};

// The table in use; tests may change its entries.
platform_ops& platform();

// The POSIX calls, for putting an entry back.
const platform_ops& posix_platform();

// The processors this process may run on: its affinity mask where the
// system has one (a container or `taskset` narrows it), else the machine's;
// at least 1.
std::size_t usable_processors();

// Writes all n bytes to fd, retrying short writes and EINTR. Returns 0, or
// the errno of the write that failed.
int write_all(int fd, const void* buf, std::size_t n);

}  // namespace textio
