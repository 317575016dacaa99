// The platform's calls on POSIX systems (Linux, the BSDs, macOS).
#include "platform/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace kostrel::platform {
namespace {

// Sockets and block devices end up as other.
file_kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return file_kind::regular;
  if (S_ISDIR(mode)) return file_kind::directory;
  if (S_ISFIFO(mode)) return file_kind::fifo;
  if (S_ISCHR(mode)) return file_kind::character_device;
  return file_kind::other;
}

void fill_status(const struct stat& st, file_status* out) {
  out->kind = kind_of(st.st_mode);
  // st_size is signed; a negative one would turn into a huge unsigned size.
  out->size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  out->volume = static_cast<std::uint64_t>(st.st_dev);
  out->index = static_cast<std::uint64_t>(st.st_ino);
}

int fd_of(os_handle h) { return static_cast<int>(h); }

int posix_path_status(const char* name, file_status* out) {
  struct stat st;
  // stat follows links, so a link whose target is gone gives ENOENT.
  if (::stat(name, &st) != 0) return errno;
  fill_status(st, out);
  return 0;
}

int posix_open(const char* name, file_access access, file_disposition disposition, os_handle* out) {
  int flags = access == file_access::read_write  ? O_RDWR
              : access == file_access::read_only ? O_RDONLY
                                                 : O_WRONLY;
  if (disposition == file_disposition::create_new) flags |= O_CREAT | O_EXCL;
  if (disposition == file_disposition::open_existing_without_waiting) flags |= O_NONBLOCK;
  int fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  *out = fd;
  return 0;
}

int posix_handle_status(os_handle h, file_status* out) {
  struct stat st;
  if (::fstat(fd_of(h), &st) != 0) return errno;
  fill_status(st, out);
  return 0;
}

int posix_read(os_handle h, void* buf, std::size_t n, std::size_t* got) {
  ssize_t r = ::read(fd_of(h), buf, n);
  // *got stays unset on failure. EINTR is returned like any other error; read_some does the
  // retrying.
  if (r < 0) return errno;
  *got = static_cast<std::size_t>(r);
  return 0;
}

// A FIFO opened without waiting and never since joined by a writer is not
// ready (Linux keeps it waiting for its first writer, as a blocking open would).
int posix_wait_readable(os_handle h, unsigned milliseconds, bool* ready) {
  struct pollfd p = {.fd = fd_of(h), .events = POLLIN, .revents = 0};
  int r = ::poll(&p, 1, static_cast<int>(std::min(milliseconds, 1u << 30)));
  if (r < 0) return errno;
  *ready = r > 0;
  return 0;
}

int posix_write(os_handle h, const void* buf, std::size_t n, std::size_t* done) {
  ssize_t r = ::write(fd_of(h), buf, n);
  if (r < 0) return errno;
  *done = static_cast<std::size_t>(r);
  return 0;
}

int posix_cut(os_handle h, std::uint64_t length) {
  return ::ftruncate(fd_of(h), static_cast<off_t>(length)) == 0 ? 0 : errno;
}

int posix_close(os_handle h) { return ::close(fd_of(h)) == 0 ? 0 : errno; }

// The enumerators input, output and error have the values 0, 1 and 2, which are the POSIX
// descriptors; reordering them would break this.
os_handle posix_standard_handle(std_channel channel) { return static_cast<os_handle>(channel); }

// A standard descriptor that is closed would be handed to the next file the
// program opens; give it /dev/null.
void plug_if_closed(int fd) {
  // Only EBADF means that the descriptor is closed.
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int null_fd = ::open("/dev/null", O_RDWR);
  // open gives the lowest free number, so with 0 open and 1 closed it returns 1 itself. Closing it
  // then would undo the plug.
  if (null_fd >= 0 && null_fd != fd) {
    ::dup2(null_fd, fd);
    ::close(null_fd);
  }
}

void posix_plug_closed_standard_channels() {
  // Going upwards means the lower descriptors have been dealt with before the next one is tried.
  for (int fd = 0; fd <= 2; ++fd) plug_if_closed(fd);
}

void posix_prepare_process() {
  // With the signals ignored, the write itself fails, with EPIPE or EFBIG, and the caller sees the
  // error.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// A terminal delivers a typed line with its LF (the terminal driver turns
// the Enter's CR into LF). Any character device is taken as one: its input
// is read a line at a time.
std::size_t posix_typed_line_end(os_handle h) {
  struct stat st;
  // A failed fstat counts as no terminal and gives 0.
  return ::fstat(fd_of(h), &st) == 0 && S_ISCHR(st.st_mode) ? 1 : 0;
}

int posix_discard_typed_input(os_handle h) { return ::tcflush(fd_of(h), TCIFLUSH) == 0 ? 0 : errno; }

// The program's end of the process. A build of the library alone
// (KOSTREL_LIBRARY_ONLY: the R package, whose host must never end) has no
// call that ends the process; the library never takes this entry.
#ifdef KOSTREL_LIBRARY_ONLY
void posix_exit(int) { throw std::logic_error("the kostrel library never ends the process"); }
#else
void posix_exit(int status) { ::_exit(status); }
#endif

constexpr call_table kPosix = {
    .path_status = posix_path_status,
    .open_file = posix_open,
    .handle_status = posix_handle_status,
    .read_file = posix_read,
    .wait_readable = posix_wait_readable,
    .write_file = posix_write,
    .cut_file = posix_cut,
    .close_file = posix_close,
    .standard_handle = posix_standard_handle,
    .plug_closed_standard_channels = posix_plug_closed_standard_channels,
    .prepare_process = posix_prepare_process,
    .typed_line_end = posix_typed_line_end,
    .discard_typed_input = posix_discard_typed_input,
    .exit_process = posix_exit,
};
// The changeable copy behind calls(); kPosix stays constant, so an entry can be restored from it.
call_table g_platform = kPosix;

}  // namespace

call_table& calls() { return g_platform; }
const call_table& system_calls() { return kPosix; }

// A later strerror call may overwrite the text, so copy it to keep it.
const char* error_reason(int error) { return std::strerror(error); }

std::vector<std::string> utf8_arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::size_t usable_processors() {
#if defined(__linux__)
  cpu_set_t set;
  // The call can fail, for one when the kernel's mask is larger than cpu_set_t; the general count
  // below then serves.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace kostrel::platform
