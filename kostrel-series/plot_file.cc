#include "plot_file.h"

#include "platform/platform.h"
#include "series/series_errors.h"

namespace kostrel::series_tool {

using namespace kostrel::series;

void write_plot_file(const std::string& path, std::string_view content) {
  if (int err = platform::replace_file(path.c_str(), content.data(), content.size()); err != 0)
    throw run_failure(outside_name{path}, ": ", platform::error_reason(err));
}

}  // namespace kostrel::series_tool
