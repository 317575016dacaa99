#include "input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "series_errors.h"

namespace series {

void read_blocks(int fd, const std::string& name, const std::function<void(std::string_view)>& take) {
  char block[65536];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw run_failure(name + ": " + std::strerror(errno));
    if (got == 0) return;
    take(std::string_view(block, static_cast<std::size_t>(got)));
  }
}

void with_input_file(const std::string& path, const std::function<void(int)>& use) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw run_failure(path + ": " + std::strerror(errno));
  try {
    use(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

}  // namespace series
