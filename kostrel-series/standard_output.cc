#include "standard_output.h"

#include <string>

#include "platform/platform.h"
#include "series/series_errors.h"

namespace kostrel::series_tool {

using namespace kostrel::series;

output_stream standard_output_stream() {
  platform::os_handle handle = platform::calls().standard_handle(platform::std_channel::output);
  return output_stream([handle](std::string_view bytes) {
    if (int error = platform::write_all(handle, bytes.data(), bytes.size()); error != 0)
      throw run_failure("standard output: ", platform::error_reason(error));
  });
}

}  // namespace kostrel::series_tool
