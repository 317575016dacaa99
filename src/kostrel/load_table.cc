// Reading a table file: block by block through the program's reader, up to
// the line of the table's last number and no further. Nothing is created:
// a missing file is an error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kostrel/failure_code.h"
#include "kostrel/kostrel.h"
#include "kostrel/table_reading.h"
#include "core/system_error_map.h"

namespace kostrel {
namespace {

// A real table is about 72 KB; a larger limit only guards against a name
// that leads to an endless device or a table without line ends.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

// The program's number and message for the cause, from its own map.
[[noreturn]] void fail_open(const std::string& name, int cause) {
  textio::failure f = textio::open_failure_for(cause);
  std::string message = name + ": " + std::string(textio::failure_message(f));
  if (f == textio::failure::open_other) message += std::string(": ") + std::strerror(cause);
  if (cause == EISDIR) message += ": it is a directory";
  throw error(failure_code(f), message);
}

// An open file, read in blocks; closed on every way out.
constexpr std::size_t kBlockSize = 65536;

class file_reader final : public detail::chunk_reader {
 public:
  explicit file_reader(const std::string& name) : name_(name) {
    do {
      fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail_open(name, errno);
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fail_open(name, EISDIR);
    }
  }
  file_reader(const file_reader&) = delete;
  file_reader& operator=(const file_reader&) = delete;
  ~file_reader() { ::close(fd_); }

  std::string_view next() override {
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    char* block = blocks_.back().get();
    for (;;) {
      ssize_t got = ::read(fd_, block, kBlockSize);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw error("F6500", name_ + ": read failed: " + std::strerror(errno));
      total_ += static_cast<std::size_t>(got);
      if (total_ > kMaxTableBytes)
        throw error("F6500", name_ + ": read failed: more than 64 MiB before the table's last number");
      return std::string_view(block, static_cast<std::size_t>(got));
    }
  }

 private:
  const std::string& name_;
  int fd_ = -1;
  std::size_t total_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

}  // namespace

table load_table(const std::filesystem::path& path) {
  std::string name = path.string();
  file_reader reader(name);
  return detail::read_table(reader, name);
}

}  // namespace kostrel
