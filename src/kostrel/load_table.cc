// Reading a table file: block by block through the program's reader, up to
// the line of the table's last number and no further. Nothing is created:
// a missing file is an error. A read that its caller may stop opens without
// waiting and waits for bytes in short slices, asking the caller between.
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kostrel/failure_error.h"
#include "kostrel/kostrel.h"
#include "kostrel/message.h"
#include "kostrel/table_reading.h"
#include "core/system_error_map.h"
#include "platform/block_reader.h"
#include "platform/platform.h"

namespace kostrel {
namespace {

// The program's number and message for the cause, from its own map.
[[noreturn]] void fail_open(const std::string& name, int cause) {
  core::failure f = core::open_failure_for(cause);
  std::string text = message(outside_name{name}, ": ", core::failure_message(f));
  if (f == core::failure::open_other) text += message(": ", platform::error_reason(cause));
  if (cause == EISDIR) text += ": it is a directory";
  throw failure_error(f, text);
}

// An open file, read in blocks up to the bound of a whole input (a name
// that leads to an endless device or a table without line ends); closed
// on every way out.
class file_reader final : public detail::chunk_reader {
 public:
  file_reader(const std::string& name, const std::function<bool()>& stop) : name_(name), stop_(stop) {
    int error = stop_ ? platform::open_to_read_without_waiting(name.c_str(), &handle_)
                      : platform::open_to_read(name.c_str(), &handle_);
    if (error != 0) fail_open(name, error);
    blocks_in_ = platform::block_reader(handle_);
  }
  file_reader(const file_reader&) = delete;
  file_reader& operator=(const file_reader&) = delete;
  ~file_reader() { platform::calls().close_file(handle_); }

  std::string_view next() override {
    blocks_.push_back(std::make_unique<char[]>(platform::read_chunk_bytes));
    platform::block_reader::result r =
        stop_ ? blocks_in_.next(blocks_.back().get(), stop_) : blocks_in_.next(blocks_.back().get());
    using enum platform::block_reader::outcome;
    if (r.what == stopped) throw error("E0006", message(outside_name{name_}, ": the read was stopped"));
    if (r.what == refused)
      throw failure_error(core::failure::read_failed,
                          message(outside_name{name_}, ": ", failure_text(core::failure::read_failed), ": ",
                                  platform::error_reason(r.error)));
    if (r.what == over_limit)
      throw failure_error(core::failure::read_failed,
                          message(outside_name{name_}, ": ", failure_text(core::failure::read_failed),
                                  ": more than ", bound_text(max_input_bytes),
                                  " before the table's last number"));
    return r.bytes;
  }

 private:
  const std::string& name_;
  const std::function<bool()>& stop_;
  platform::os_handle handle_ = platform::kNoHandle;
  platform::block_reader blocks_in_{platform::kNoHandle};
  std::vector<std::unique_ptr<char[]>> blocks_;
};

}  // namespace

table load_table(const std::filesystem::path& path, const std::function<bool()>& stop) {
  // Names are UTF-8 on every system (a path's own encoding on POSIX).
  std::u8string utf8 = path.u8string();
  std::string name(utf8.begin(), utf8.end());
  file_reader reader(name, stop);
  return detail::read_table(reader, name);
}

table load_table(const std::filesystem::path& path) { return load_table(path, {}); }

}  // namespace kostrel
