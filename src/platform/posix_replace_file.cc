// replace_file on POSIX systems: links followed by hand, a temporary file
// of a short name (.kostrel-XXXXXX) made with mkstemp beside the target,
// renamed over it; SIGINT, SIGTERM
// and SIGHUP remove the temporary file before they end the process.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace kostrel::platform {
namespace {

int write_in_place(const char* name, const void* data, std::size_t n) {
  int fd = ::open(name, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  int err = write_all(fd, data, n);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// The name that `path` finally names, each symbolic link on the way
// followed: the name to replace, so that a link stays a link and its
// target gets the content. A name that does not exist is its own end.
int final_name(const char* path, std::string* out) {
  constexpr int kMaxLinks = 40;  // as the system follows them
  std::filesystem::path name(path);
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = name.string();
      return 0;
    }
    char target[PATH_MAX];
    ssize_t got = ::readlink(name.c_str(), target, sizeof target);
    if (got < 0) return errno;
    if (static_cast<std::size_t>(got) == sizeof target) return ENAMETOOLONG;
    std::filesystem::path next(std::string(target, static_cast<std::size_t>(got)));
    name = next.is_absolute() ? next : name.parent_path() / next;
  }
  return ELOOP;
}

// The temporary file being written, removed if the write is cut short by
// a signal: its name, set while the file exists.
char temporary_name[PATH_MAX + 16];
volatile sig_atomic_t temporary_exists = 0;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporary_and_end(int sig) {
  if (temporary_exists) ::unlink(temporary_name);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// While it lives, the cleanup signals remove the temporary file first.
class temporary_guard {
 public:
  temporary_guard() {
    struct sigaction sa {};
    sa.sa_handler = remove_temporary_and_end;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      ::sigaction(kCleanupSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN) ::sigaction(kCleanupSignals[i], &sa, nullptr);
    }
  }
  temporary_guard(const temporary_guard&) = delete;
  temporary_guard& operator=(const temporary_guard&) = delete;
  ~temporary_guard() {
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) ::sigaction(kCleanupSignals[i], &old_[i], nullptr);
  }

  // mkstemp on the template, with the signals held until the name is set.
  int make(const std::string& tmpl) {
    sigset_t held, before;
    sigemptyset(&held);
    for (int sig : kCleanupSignals) sigaddset(&held, sig);
    ::sigprocmask(SIG_BLOCK, &held, &before);
    std::memcpy(temporary_name, tmpl.c_str(), tmpl.size() + 1);
    int fd = ::mkstemp(temporary_name);
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    temporary_exists = fd >= 0;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return fd;
  }
  // The file is renamed or removed: nothing is left to clean up.
  void release() { temporary_exists = 0; }

 private:
  struct sigaction old_[std::size(kCleanupSignals)];
};

// The default mode of a new file; mkstemp would make it 0600.
mode_t default_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// `name` gets the content through a temporary file in its directory,
// renamed over it at the end; `old` is the file replaced, if any, whose
// mode (and owner, where that may be given) the new one keeps.
int write_through_temporary(const std::string& name, const void* data, std::size_t n, const struct stat* old) {
  std::filesystem::path target(name);
  std::string tmpl = (target.parent_path() / ".kostrel-XXXXXX").string();
  if (tmpl.size() >= sizeof temporary_name) return ENAMETOOLONG;
  temporary_guard guard;
  int fd = guard.make(tmpl);
  if (fd < 0) return errno;
  ::fchmod(fd, old != nullptr ? old->st_mode & 07777 : default_mode());
  if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
    (void)!::fchown(fd, old->st_uid, old->st_gid);  // only where the system allows it
  int err = write_all(fd, data, n);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temporary_name, name.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(temporary_name);
  guard.release();
  return err;
}

}  // namespace

bool names_file_stream(const char*) { return false; }

int replace_file(const char* path, const void* data, std::size_t n) {
  std::string name;
  struct stat st;
  if (::stat(path, &st) != 0) {
    if (errno != ENOENT) return errno;
    if (int err = final_name(path, &name); err != 0) return err;
    return write_through_temporary(name, data, n, nullptr);
  }
  if (!S_ISREG(st.st_mode)) return write_in_place(path, data, n);
  // The regular file at the end of the links is replaced, if it is the one
  // the name leads to (a name in /proc/self/fd may lead to a file that has
  // no name any more: that one is written in place).
  if (int err = final_name(path, &name); err != 0) return err;
  struct stat at_end;
  if (::lstat(name.c_str(), &at_end) != 0 || !S_ISREG(at_end.st_mode) || at_end.st_dev != st.st_dev ||
      at_end.st_ino != st.st_ino)
    return write_in_place(path, data, n);
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return write_through_temporary(name, data, n, &st);
}

}  // namespace kostrel::platform
