#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "series_errors.h"

namespace series {

namespace {

[[noreturn]] void fail(const std::string& name, int err) {
  throw run_failure(name + ": " + std::strerror(err));
}

// Writes all of `content`; returns 0 or the errno of the refused write.
int write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

bool names_other_than_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

void write_in_place(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) fail(path, errno);
  int err = write_all(fd, content);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) fail(path, err);
}

// mkstemp makes the file 0600; the plot gets what a new file would get.
void give_default_mode(int fd) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

void write_through_temporary(const std::string& path, std::string_view content) {
  std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) fail(path, errno);
  give_default_mode(fd);
  int err = write_all(fd, content);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(name.data(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(name.data());
    fail(path, err);
  }
}

}  // namespace

output_stream::output_stream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  buffer_.reserve(flush_size + 4096);
}

void output_stream::flush() {
  std::string_view pending = buffer_;
  int err = write_all(fd_, pending);
  buffer_.clear();
  if (err != 0) fail(name_, err);
}

void replace_file(const std::string& path, std::string_view content) {
  if (names_other_than_regular_file(path))
    write_in_place(path, content);
  else
    write_through_temporary(path, content);
}

}  // namespace series
