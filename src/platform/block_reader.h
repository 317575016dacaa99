// A handle read block by block, with a bound on the whole: the one read
// loop of the library's table files and the series tool's inputs.
//
// next(buffer) reads up to read_chunk_bytes into `buffer` (one read, retried
// while interrupted) and tells what came: a block, the end (no bytes), a
// refused read with the system's error, or more than `limit` bytes in all
// (nothing of the block that passes the bound is given). next(buffer, stop)
// does the same for a handle opened without waiting, and asks its caller
// whether to stop while it waits.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include <kostrel/limits.h>

#include "platform/platform.h"

namespace kostrel::platform {

// The most a reader of a whole input holds is kostrel::max_input_bytes
// (kostrel/limits.h). One read asks for at most read_chunk_bytes.
inline constexpr std::size_t read_chunk_bytes = 65536;

// How long a read that may be stopped waits for bytes between two
// questions to its caller.
inline constexpr unsigned stop_check_ms = 20;

class block_reader {
 public:
  enum class outcome : unsigned char { block, end, refused, over_limit, stopped };
  struct result {
    outcome what = outcome::end;
    std::string_view bytes;  // the block
    int error = 0;           // of a refused read
  };

  explicit block_reader(os_handle handle, std::size_t limit = max_input_bytes) : handle_(handle), limit_(limit) {}

  result next(char* buffer) {
    std::size_t got = 0;
    if (int error = read_some(handle_, buffer, read_chunk_bytes, &got); error != 0) return {outcome::refused, {}, error};
    if (got == 0) return {};
    if (got > limit_ - total_) return {outcome::over_limit, {}, 0};
    total_ += got;
    return {outcome::block, std::string_view(buffer, got), 0};
  }

  // For a handle opened without waiting: `stop()` is asked before the block
  // and after every stop_check_ms that pass without bytes; when it says
  // true, the outcome is `stopped` and nothing more is read. What `stop`
  // throws passes through.
  template <typename Stop>
  result next(char* buffer, Stop& stop) {
    for (;;) {
      if (stop()) return {outcome::stopped, {}, 0};
      bool ready = false;
      int error = calls().wait_readable(handle_, stop_check_ms, &ready);
      if (error == EINTR) continue;
      if (error != 0) return {outcome::refused, {}, error};
      if (!ready) continue;
      result r = next(buffer);
      if (r.what == outcome::refused && (r.error == EAGAIN || r.error == EWOULDBLOCK)) continue;
      return r;
    }
  }

 private:
  os_handle handle_;
  std::size_t limit_;
  std::size_t total_ = 0;
};

}  // namespace kostrel::platform
