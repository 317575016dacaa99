// The series as a figure: an SVG document of nine panels in a 3 x 3 grid,
// one per coefficient in the order of kostrel::coefficient_names (g00 g10
// g11 / h11 g20 g21 / h21 g22 h22). Each panel shows the value (nT) as a
// line over the epochs (years AD) with its 95% band shaded, a frame with
// ticks, tick labels and light grid lines, and the coefficient as its
// title (g with the degree below and the order above, g₁⁰ for g10). The
// figure is titled with the model's name and `table_name`; the axes are
// labelled once for the grid (years AD below, nT on the left).
//
// The epochs are drawn in time order whatever their order in the series;
// a series of more than plot_points epochs is thinned to every k-th epoch
// (and the last) for the lines, which cannot show more at page width. A
// single epoch is drawn as a point with its error bar. The document is
// 1000 x 746 user units, sized for a page-wide figure (text of 13 to 20
// units, 6.3 to 10 pt at 17 cm; tick labels 14).
#pragma once

#include <kostrel/kostrel.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace series {

inline constexpr std::size_t plot_points = 2000;

std::string render_plot(std::span<const kostrel::coefficients> rows, std::string_view table_name);

}  // namespace series
