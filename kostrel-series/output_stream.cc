#include "output_stream.h"

#include "series_errors.h"

namespace kostrel::series {

output_stream::output_stream(platform::os_handle handle, std::string name)
    : handle_(handle), name_(std::move(name)) {
  buffer_.reserve(flush_size + 4096);
}

void output_stream::flush() {
  int error = platform::write_all(handle_, buffer_.data(), buffer_.size());
  buffer_.clear();
  if (error != 0) throw run_failure(name_, ": ", platform::error_reason(error));
}

void output_stream::write(std::string_view text) {
  if (buffer_.size() + text.size() < flush_size) {
    buffer_ += text;
    return;
  }
  flush();
  if (int error = platform::write_all(handle_, text.data(), text.size()); error != 0)
    throw run_failure(name_, ": ", platform::error_reason(error));
}

output_stream standard_output_stream() {
  return output_stream(platform::calls().standard_handle(platform::std_channel::output), "standard output");
}

}  // namespace kostrel::series
