#include "input_file.h"

#include <cstdint>
#include <memory>

#include "series/epoch_list.h"
#include "series/input_text.h"
#include "platform/block_reader.h"
#include "series/series_errors.h"

namespace kostrel::series_tool {

using namespace kostrel::series;

void read_text(platform::os_handle handle, const std::string& name, std::size_t limit,
               const std::function<void(std::string_view)>& take) {
  input_text text(take);
  platform::block_reader blocks(handle, limit);
  auto block = std::make_unique<char[]>(platform::read_chunk_bytes);
  for (;;) {
    platform::block_reader::result r = blocks.next(block.get());
    using enum platform::block_reader::outcome;
    if (r.what == refused) throw run_failure(outside_name{name}, ": ", platform::error_reason(r.error));
    if (r.what == over_limit) throw run_failure(outside_name{name}, ": more than ", kostrel::bound_text(limit));
    if (r.what == end) break;
    if (!text.take(r.bytes)) return;
  }
  text.finish();
}

std::vector<double> read_epochs(platform::os_handle handle, const std::string& name, char decimal,
                                std::vector<std::size_t>* lines) {
  epoch_lines list(name, decimal);
  read_text(handle, name, SIZE_MAX, [&](std::string_view text) { list.take(text); });
  std::vector<double> epochs = list.finish();
  if (lines != nullptr) *lines = list.lines();
  return epochs;
}

sample_table read_sample_table(platform::os_handle handle, const std::string& name, const std::string& column,
                               char separator, char decimal) {
  std::string text;
  read_text(handle, name, kostrel::max_input_bytes, [&](std::string_view piece) { text.append(piece); });
  return parse_sample_table(text, name, column, separator, decimal);
}

void with_input_file(const std::string& path, const std::function<void(platform::os_handle)>& use) {
  platform::os_handle handle = platform::kNoHandle;
  if (int error = platform::open_to_read(path.c_str(), &handle); error != 0)
    throw run_failure(outside_name{path}, ": ", platform::error_reason(error));
  try {
    use(handle);
  } catch (...) {
    // Closed before the rethrow, so a refused read or bad data does not leak the handle.
    platform::calls().close_file(handle);
    throw;
  }
  platform::calls().close_file(handle);
}

}  // namespace kostrel::series_tool
