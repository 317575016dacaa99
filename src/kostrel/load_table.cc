// Reading a table file: the whole file into memory, then the same reading
// as parse_table. Nothing is created: a missing file is an error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kostrel/kostrel.h"

namespace kostrel {
namespace {

// A real table is about 72 KB; a larger limit only guards against a name
// that leads to an endless device.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

[[noreturn]] void fail_open(const std::string& name, int cause) {
  switch (cause) {
    case ENOENT: case ENOTDIR: case ELOOP: case ENAMETOOLONG:
      throw error("F6416", name + ": file not found");
    case EACCES: case EPERM:
      throw error("F6414", name + ": access to the file refused");
    case EISDIR:
      throw error("F6414", name + ": access to the file refused: it is a directory");
    case EMFILE: case ENFILE:
      throw error("F6417", name + ": too many open files");
    default:
      throw error("F6412", name + ": file cannot be opened: " + std::strerror(cause));
  }
}

// Closes the descriptor on every way out.
struct descriptor {
  int fd;
  ~descriptor() { ::close(fd); }
};

std::string read_whole_file(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail_open(name, errno);
  descriptor guard{fd};
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) fail_open(name, EISDIR);

  std::string text;
  if (S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<std::size_t>(st.st_size) <= kMaxTableBytes)
    text.reserve(static_cast<std::size_t>(st.st_size));
  char block[65536];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw error("F6500", name + ": read failed: " + std::strerror(errno));
    }
    if (got == 0) return text;
    if (text.size() + static_cast<std::size_t>(got) > kMaxTableBytes)
      throw error("F6500", name + ": read failed: the file is larger than 64 MiB");
    text.append(block, static_cast<std::size_t>(got));
  }
}

}  // namespace

table load_table(const std::filesystem::path& path) {
  std::string name = path.string();
  return parse_table(read_whole_file(name), name);
}

}  // namespace kostrel
