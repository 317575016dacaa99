// The plot file, with every failure reported.
//
// write_plot_file(path, content): the file `path` finally names gets the
// content as the platform's replace_file gives it (through a temporary
// file moved over the old one; links stay links; devices and pipes are
// written in place). A failure throws run_failure "<path>: <the system's
// reason>".
#pragma once

#include <string>
#include <string_view>

namespace kostrel::series_tool {

void write_plot_file(const std::string& path, std::string_view content);

}  // namespace kostrel::series_tool
