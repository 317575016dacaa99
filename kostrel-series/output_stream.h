// kostrel-series' standard output: a buffered writer on a handle. Each
// flush hands the whole buffer to the platform, looping over partial
// writes; a refused write (a full disk, a closed channel) throws
// run_failure "<name>: <the system's reason>", e.g. "standard output: No
// space left on device". Call finish() at the end: a buffer still holding
// text when the stream is destroyed is dropped, so a failure is never left
// unreported. Bytes go out as they are, LF line ends on every system.
#pragma once

#include <string>

#include "platform/platform.h"

namespace kostrel::series {

class output_stream {
 public:
  output_stream(platform::os_handle handle, std::string name);
  output_stream(const output_stream&) = delete;
  output_stream& operator=(const output_stream&) = delete;

  std::string& buffer() { return buffer_; }  // append here, then call maybe_flush
  void maybe_flush() {
    if (buffer_.size() >= flush_size) flush();
  }
  void write(std::string_view text);  // what the buffer holds, then `text`
  void flush();
  void finish() { flush(); }

 private:
  static constexpr std::size_t flush_size = 1 << 16;
  platform::os_handle handle_;
  std::string name_;
  std::string buffer_;
};

// Standard output, named "standard output" in messages.
output_stream standard_output_stream();

}  // namespace kostrel::series
