#include "input_file.h"

#include "series_errors.h"

namespace series {

void read_blocks(textio::os_handle handle, const std::string& name,
                 const std::function<void(std::string_view)>& take) {
  char block[65536];
  for (;;) {
    std::size_t got = 0;
    if (int error = textio::read_some(handle, block, sizeof block, &got); error != 0)
      throw run_failure(outside_name{name}, ": ", textio::error_reason(error));
    if (got == 0) return;
    take(std::string_view(block, got));
  }
}

void with_input_file(const std::string& path, const std::function<void(textio::os_handle)>& use) {
  textio::os_handle handle = textio::kNoHandle;
  if (int error = textio::open_to_read(path.c_str(), &handle); error != 0)
    throw run_failure(outside_name{path}, ": ", textio::error_reason(error));
  try {
    use(handle);
  } catch (...) {
    textio::platform().close_file(handle);
    throw;
  }
  textio::platform().close_file(handle);
}

}  // namespace series
