// replace_file and file_replacement on POSIX systems: links followed by
// hand, a temporary file of a short name (.kostrel-XXXXXX) made with mkstemp
// beside the target, renamed over it; SIGINT, SIGTERM and SIGHUP remove the
// temporary file before they end the process.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace kostrel::platform {
namespace {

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

// The temporary files being written (one for each replacement open at
// once: a plot's within --output's), removed if the write is cut short by
// a signal: their names, each set while its file exists.
constexpr int kSlots = 2;
char temporary_names[kSlots][PATH_MAX + 16];
volatile sig_atomic_t temporary_exists[kSlots] = {};
bool slot_taken[kSlots] = {};
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporary_and_end(int sig) {
  for (int k = 0; k < kSlots; ++k)
    if (temporary_exists[k]) ::unlink(temporary_names[k]);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// While it lives, the cleanup signals remove the temporary files first.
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
    release();
    for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) ::sigaction(kCleanupSignals[i], &old_[i], nullptr);
  }

  // mkstemp on the template in a free slot, with the signals held until
  // the name is set.
  int make(const std::string& tmpl) {
    if (tmpl.size() >= sizeof temporary_names[0]) return errno = ENAMETOOLONG, -1;
    for (int k = 0; k < kSlots && slot_ < 0; ++k)
      if (!slot_taken[k]) slot_ = k;
    if (slot_ < 0) return errno = EBUSY, -1;
    slot_taken[slot_] = true;
    sigset_t held, before;
    sigemptyset(&held);
    for (int sig : kCleanupSignals) sigaddset(&held, sig);
    ::sigprocmask(SIG_BLOCK, &held, &before);
    std::memcpy(temporary_names[slot_], tmpl.c_str(), tmpl.size() + 1);
    int fd = ::mkstemp(temporary_names[slot_]);
    int err = errno;
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    temporary_exists[slot_] = fd >= 0;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    return fd;
  }
  const char* name() const { return temporary_names[slot_]; }
  // The file is renamed or removed: nothing is left to clean up.
  void release() {
    if (slot_ < 0) return;
    temporary_exists[slot_] = 0;
    slot_taken[slot_] = false;
    slot_ = -1;
  }

 private:
  int slot_ = -1;
  struct sigaction old_[std::size(kCleanupSignals)];
};

// The default mode of a new file; mkstemp would make it 0600.
mode_t default_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool names_file_stream(const char*) { return false; }

// A file replaced through a temporary file in its directory (`guard` set),
// or written in place; `old` is the file replaced, if any, whose mode (and
// owner, where that may be given) the new one keeps.
struct file_replacement::state {
  std::unique_ptr<temporary_guard> guard;
  int fd = -1;
  std::string target;
  int error = 0;  // of a write: commit() gives it

  int open_in_place(const char* path) {
    fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    return fd < 0 ? errno : 0;
  }

  int open_temporary(const std::string& name, const struct stat* old) {
    std::filesystem::path t(name);
    std::string tmpl = (t.parent_path() / ".kostrel-XXXXXX").string();
    target = name;
    guard = std::make_unique<temporary_guard>();
    fd = guard->make(tmpl);
    if (fd < 0) {
      int err = errno;
      guard.reset();
      return err;
    }
    ::fchmod(fd, old != nullptr ? old->st_mode & 07777 : default_mode());
    if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
      (void)!::fchown(fd, old->st_uid, old->st_gid);  // only where the system allows it
    return 0;
  }

  // The temporary file, if any, removed; the handle closed.
  void drop() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (guard) {
      ::unlink(guard->name());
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
  std::string name;
  struct stat st;
  if (::stat(path, &st) != 0) {
    if (errno != ENOENT) return errno;
    if (int err = final_name(path, &name); err != 0) return err;
    return s.open_temporary(name, nullptr);
  }
  if (!S_ISREG(st.st_mode)) return s.open_in_place(path);
  // The regular file at the end of the links is replaced, if it is the one
  // the name leads to (a name in /proc/self/fd may lead to a file that has
  // no name any more: that one is written in place).
  if (int err = final_name(path, &name); err != 0) return err;
  struct stat at_end;
  if (::lstat(name.c_str(), &at_end) != 0 || !S_ISREG(at_end.st_mode) || at_end.st_dev != st.st_dev ||
      at_end.st_ino != st.st_ino)
    return s.open_in_place(path);
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return s.open_temporary(name, &st);
}

int file_replacement::write(const void* data, std::size_t n) {
  state& s = *state_;
  if (s.error == 0 && s.fd < 0) s.error = EBADF;
  if (s.error == 0) s.error = write_all(s.fd, data, n);
  return s.error;
}

int file_replacement::commit() {
  state& s = *state_;
  if (s.fd < 0) return s.error != 0 ? s.error : EBADF;
  int err = s.error;
  if (::close(s.fd) != 0 && err == 0) err = errno;
  s.fd = -1;
  if (s.guard) {
    if (err == 0 && ::rename(s.guard->name(), s.target.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(s.guard->name());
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
