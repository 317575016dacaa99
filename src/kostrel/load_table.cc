// Reading a table file: the whole file into memory, then the same reading
// as parse_table. Nothing is created: a missing file is an error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kostrel/failure_code.h"
#include "kostrel/kostrel.h"
#include "textio/system_error_map.h"

namespace kostrel {
namespace {

// A real table is about 72 KB; a larger limit only guards against a name
// that leads to an endless device.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

// The program's number and message for the cause, from its own map.
[[noreturn]] void fail_open(const std::string& name, int cause) {
  textio::failure f = textio::open_failure_for(cause);
  std::string message = name + ": " + std::string(textio::failure_message(f));
  if (f == textio::failure::open_other) message += std::string(": ") + std::strerror(cause);
  if (cause == EISDIR) message += ": it is a directory";
  throw error(failure_code(f), message);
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
