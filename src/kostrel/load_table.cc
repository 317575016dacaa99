// Reading a table file: block by block through the program's reader, up to
// the line of the table's last number and no further. Nothing is created:
// a missing file is an error.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kostrel/failure_error.h"
#include "kostrel/kostrel.h"
#include "kostrel/message.h"
#include "kostrel/table_reading.h"
#include "core/system_error_map.h"
#include "platform/platform.h"

namespace kostrel {
namespace {

// A real table is about 72 KB; a larger limit only guards against a name
// that leads to an endless device or a table without line ends.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

// The program's number and message for the cause, from its own map.
[[noreturn]] void fail_open(const std::string& name, int cause) {
  core::failure f = core::open_failure_for(cause);
  std::string text = message(outside_name{name}, ": ", core::failure_message(f));
  if (f == core::failure::open_other) text += message(": ", platform::error_reason(cause));
  if (cause == EISDIR) text += ": it is a directory";
  throw failure_error(f, text);
}

// An open file, read in blocks; closed on every way out.
constexpr std::size_t kBlockSize = 65536;

class file_reader final : public detail::chunk_reader {
 public:
  explicit file_reader(const std::string& name) : name_(name) {
    if (int error = platform::open_to_read(name.c_str(), &handle_); error != 0) fail_open(name, error);
  }
  file_reader(const file_reader&) = delete;
  file_reader& operator=(const file_reader&) = delete;
  ~file_reader() { platform::calls().close_file(handle_); }

  std::string_view next() override {
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    char* block = blocks_.back().get();
    std::size_t got = 0;
    if (int cause = platform::read_some(handle_, block, kBlockSize, &got); cause != 0)
      throw failure_error(core::failure::read_failed, message(outside_name{name_}, ": ",
                                                              failure_text(core::failure::read_failed), ": ",
                                                              platform::error_reason(cause)));
    total_ += got;
    if (total_ > kMaxTableBytes)
      throw failure_error(core::failure::read_failed,
                          message(outside_name{name_}, ": ", failure_text(core::failure::read_failed),
                                  ": more than 64 MiB before the table's last number"));
    return std::string_view(block, got);
  }

 private:
  const std::string& name_;
  platform::os_handle handle_ = platform::kNoHandle;
  std::size_t total_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

}  // namespace

table load_table(const std::filesystem::path& path) {
  // Names are UTF-8 on every system (a path's own encoding on POSIX).
  std::u8string utf8 = path.u8string();
  std::string name(utf8.begin(), utf8.end());
  file_reader reader(name);
  return detail::read_table(reader, name);
}

}  // namespace kostrel
