// The series as a figure: laid out once by kostrel::figure (figure.h: the
// nine panels, their ticks, titles, lines with 95% bands for a range,
// markers with 95% error bars for the epochs of a list), then drawn. SVG
// is written by the figure's own SVG writer on every system, the same
// bytes everywhere; PDF and PNG are drawn through cairo, in builds that
// have it (Debian has none for MinGW-w64: those refuse them).
//
// The page is width x height units (points in SVG and PDF, pixels in PNG),
// 1000 x 746 by default; the figure is laid out 1000 units wide and scaled
// to the width, its panels taking the height that leaves (a height from
// half to one and a half times the width). One side given alone keeps the
// default's shape, the other side rounded and kept within the sides'
// range (100 to 20000, 8192 pixels for PNG).
#pragma once

#include <kostrel/kostrel.h>
#include <kostrel/limits.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "figure/figure.h"

namespace kostrel::series_tool {

enum class plot_format { svg, pdf, png };

struct plot_style {
  plot_format format = plot_format::svg;
  std::optional<std::string> title;     // instead of the default title
  std::optional<double> width, height;  // points or pixels
};

inline constexpr double default_plot_width = kostrel::figure::default_width;
inline constexpr double default_plot_height = kostrel::figure::default_height;
// The sides' bounds: min_plot_side, max_plot_side, max_png_side
// (kostrel/limits.h).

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

// Whether this build draws PDF and PNG: they need cairo, which some
// systems' builds do without. SVG is drawn by every build.
#ifndef KOSTREL_SERIES_CAIRO
#define KOSTREL_SERIES_CAIRO 1
#endif
inline constexpr bool cairo_drawn = KOSTREL_SERIES_CAIRO != 0;

// Releases what cairo and fontconfig keep for later figures (font faces,
// the font configuration), so that the program ends with nothing held.
// Call it once no more figures are drawn.
void release_plot_caches() noexcept;

// The layout drawn through cairo into the format's bytes (SVG too, for
// the tests that compare the two backends); throws run_failure where
// cairo fails or is not in this build.
std::string cairo_document(const kostrel::figure::layout& l, plot_format format);

// The figure's bytes: `samples` for the epochs of a list or a sample
// table (markers), false for a range (a line with its band);
// `demonstration` for the bundled made-up table (table::demonstration).
std::string render_plot(std::span<const kostrel::coefficients> rows, bool samples,
                        std::string_view table_name, bool demonstration, const plot_style& style);

}  // namespace kostrel::series_tool
