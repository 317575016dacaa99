#include "input_file.h"

#include "epoch_list.h"
#include "series_errors.h"

namespace kostrel::series {
namespace {

constexpr std::size_t kMaxSampleBytes = std::size_t{64} << 20;

}  // namespace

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

std::vector<double> read_epochs(platform::os_handle handle, const std::string& name) {
  epoch_lines lines(name);
  read_blocks(handle, name, [&](std::string_view block) { lines.take(block); });
  return lines.finish();
}

sample_table read_sample_table(platform::os_handle handle, const std::string& name, const std::string& column,
                               char separator) {
  std::string text;
  read_blocks(handle, name, [&](std::string_view block) {
    if (text.size() + block.size() > kMaxSampleBytes) throw run_failure(outside_name{name}, ": more than 64 MiB");
    text.append(block);
  });
  return parse_sample_table(text, name, column, separator);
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
