// A plot's format and size, as the options choose them, and its bytes
// from the figure's layout; the cairo backend is in plot.cc.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "figure/svg_writer.h"
#include "plot.h"

namespace kostrel::series_tool {


plot_size size_of(const plot_style& style) {
  constexpr double shape = default_plot_height / default_plot_width;
  const double most = style.format == plot_format::png ? max_png_side : max_plot_side;
  // Only a derived side is rounded and clamped; given sides are returned as they are. At the
  // default 1000 x 746, a width of 500 gives a height of 373, and a PNG height of 8000 gives
  // 10724, cut to 8192.
  auto derived = [&](double side) { return std::clamp(std::round(side), min_plot_side, most); };
  if (style.width && style.height) return {*style.width, *style.height};
  if (style.width) return {*style.width, derived(*style.width * shape)};
  if (style.height) return {derived(*style.height / shape), *style.height};
  return {default_plot_width, default_plot_height};
}

bool fits(plot_size size) { return size.height >= 0.5 * size.width && size.height <= 1.5 * size.width; }

std::optional<plot_format> plot_format_of(std::string_view file_name) {
  std::size_t dot = file_name.rfind('.');
  // A slash after the last dot means the dot belongs to a directory, so "plots.d/figure" has no
  // extension.
  if (dot == std::string_view::npos || file_name.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string ext(file_name.substr(dot + 1));
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "svg") return plot_format::svg;
  if (ext == "pdf") return plot_format::pdf;
  if (ext == "png") return plot_format::png;
  return std::nullopt;
}

std::string render_plot(std::span<const kostrel::coefficients> rows, bool samples,
                        std::string_view table_name, bool demonstration, const plot_style& style) {
  const plot_size page = size_of(style);
  kostrel::figure::series s;
  s.rows = rows;
  s.samples = samples;
  s.table_name = table_name;
  s.demonstration = demonstration;
  if (style.title) s.title = *style.title;
  s.width = page.width;
  s.height = page.height;
  if (style.format == plot_format::svg) return kostrel::figure::svg_figure(s);
  return cairo_document(kostrel::figure::lay_out(s), style.format);
}

}  // namespace kostrel::series_tool
