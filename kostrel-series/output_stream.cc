#include "output_stream.h"

#include "platform/platform.h"
#include "series_errors.h"

namespace series {

output_stream standard_output_stream() {
  textio::os_handle handle = textio::platform().standard_handle(textio::std_channel::output);
  return output_stream([handle](std::string_view bytes) {
    if (int error = textio::write_all(handle, bytes.data(), bytes.size()); error != 0)
      throw run_failure("standard output: " + textio::error_reason(error));
  });
}

}  // namespace series
