// Where a series' output goes: a buffered writer whose full buffers go to a
// sink (a function of the bytes: standard output in kostrel-series, a
// text in the page). Call finish() at the end: a buffer still holding text
// when the stream is destroyed is dropped, so a failure of the sink is
// never left unreported. Bytes go out as they are, LF line ends on every
// system.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kostrel::series {

class output_stream {
 public:
  using sink = std::function<void(std::string_view)>;
  explicit output_stream(sink to) : to_(std::move(to)) { buffer_.reserve(flush_size + 4096); }
  output_stream(const output_stream&) = delete;
  output_stream& operator=(const output_stream&) = delete;

  std::string& buffer() { return buffer_; }  // append here, then call maybe_flush
  void maybe_flush() {
    if (buffer_.size() >= flush_size) flush();
  }
  // The buffer is empty afterwards, whether the sink took it or threw.
  void flush() {
    std::string bytes;
    bytes.reserve(flush_size + 4096);
    bytes.swap(buffer_);
    to_(bytes);
  }
  // What the buffer holds, then `text`: a long text goes to the sink as it
  // is, without a copy.
  void write(std::string_view text) {
    if (buffer_.size() + text.size() < flush_size) {
      buffer_ += text;
      return;
    }
    flush();
    to_(text);
  }
  void finish() { flush(); }

 private:
  static constexpr std::size_t flush_size = 1 << 16;
  sink to_;
  std::string buffer_;
};

}  // namespace kostrel::series
