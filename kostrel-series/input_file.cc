#include "input_file.h"

#include "series_errors.h"

namespace kostrel::series {

void read_blocks(platform::os_handle handle, const std::string& name,
                 const std::function<void(std::string_view)>& take) {
  char block[65536];
  for (;;) {
    std::size_t got = 0;
    if (int error = platform::read_some(handle, block, sizeof block, &got); error != 0)
      throw run_failure(outside_name{name}, ": ", platform::error_reason(error));
    if (got == 0) return;
    take(std::string_view(block, got));
  }
}

void with_input_file(const std::string& path, const std::function<void(platform::os_handle)>& use) {
  platform::os_handle handle = platform::kNoHandle;
  if (int error = platform::open_to_read(path.c_str(), &handle); error != 0)
    throw run_failure(outside_name{path}, ": ", platform::error_reason(error));
  try {
    use(handle);
  } catch (...) {
    platform::calls().close_file(handle);
    throw;
  }
  platform::calls().close_file(handle);
}

}  // namespace kostrel::series
