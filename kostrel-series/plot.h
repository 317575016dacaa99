// The series as a figure, drawn once through cairo into SVG, PDF or PNG:
// nine panels in a 3 x 3 grid, one per coefficient in the order of
// kostrel::coefficient_names (g00 g10 g11 / h11 g20 g21 / h21 g22 h22).
// Each panel shows the value (nT) as a line over the epochs (years AD)
// with its 95% band shaded, a frame with ticks, tick labels (the last
// epoch labelled too) and light grid lines, and the coefficient as its
// title (g with the degree below and the order above, g₁⁰ for g10). The
// figure has a title (`plot_style::title`, by default the model's name),
// a subtitle with the table's name and the epochs, and the axes labelled
// once for the grid (years AD below, nT on the left). The text is DejaVu
// Sans (Debian's fonts-dejavu-core).
//
// The epochs are drawn in time order whatever their order in the series;
// a series of more than plot_points epochs is thinned to every k-th epoch
// (and the last) for the lines, which cannot show more at page width. A
// single epoch is drawn as a point with its error bar. The page is
// width x height units (points in SVG and PDF, pixels in PNG), 1000 x 746
// by default; the figure is drawn 1000 units wide and scaled to the width,
// its panels taking the height that leaves (a height from half to one and
// a half times the width). One of the two given alone keeps the default's
// shape.
#pragma once

#include <kostrel/kostrel.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kostrel::series {

inline constexpr std::size_t plot_points = 2000;

enum class plot_format { svg, pdf, png };

struct plot_style {
  plot_format format = plot_format::svg;
  std::optional<std::string> title;  // instead of the default title
  std::optional<double> width, height;  // points or pixels
};

inline constexpr double default_plot_width = 1000, default_plot_height = 746;
inline constexpr double min_plot_side = 100, max_plot_side = 20000;
inline constexpr double max_png_side = 8192;  // pixels: at most 256 MiB of image

// The page's width and height for a style, and whether the shape is one
// the figure fits (a height from half to 1.5 times the width).
struct plot_size {
  double width, height;
};
plot_size size_of(const plot_style& style);
bool fits(plot_size size);

// The format of a plot file's name from its extension (.svg, .pdf, .png,
// in any case), or nothing.
std::optional<plot_format> plot_format_of(std::string_view file_name);

// Whether this build draws plots: it needs cairo, which some systems'
// builds do without.
#ifndef KOSTREL_SERIES_PLOTS
#define KOSTREL_SERIES_PLOTS 1
#endif
inline constexpr bool plots_drawn = KOSTREL_SERIES_PLOTS != 0;

// Releases what cairo and fontconfig keep for later figures (font faces,
// the font configuration), so that the program ends with nothing held.
// Call it once no more figures are drawn.
void release_plot_caches() noexcept;

// The figure's bytes; throws run_failure where cairo fails.
std::string render_plot(std::span<const kostrel::coefficients> rows, std::string_view table_name,
                        const plot_style& style);

}  // namespace kostrel::series
