// A plot's format and size, as the options choose them; the drawing is in
// plot.cc.
#include <cctype>
#include <cmath>
#include <string>

#include "plot.h"

namespace kostrel::series {

plot_size size_of(const plot_style& style) {
  constexpr double shape = default_plot_height / default_plot_width;
  if (style.width && style.height) return {*style.width, *style.height};
  if (style.width) return {*style.width, std::round(*style.width * shape)};
  if (style.height) return {std::round(*style.height / shape), *style.height};
  return {default_plot_width, default_plot_height};
}

bool fits(plot_size size) { return size.height >= 0.5 * size.width && size.height <= 1.5 * size.width; }

std::optional<plot_format> plot_format_of(std::string_view file_name) {
  std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || file_name.find('/', dot) != std::string_view::npos) return std::nullopt;
  std::string ext(file_name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") return plot_format::svg;
  if (ext == "pdf") return plot_format::pdf;
  if (ext == "png") return plot_format::png;
  return std::nullopt;
}

}  // namespace kostrel::series
