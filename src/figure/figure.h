// The figure of a series of the model's coefficients, laid out once as
// plain data and drawn by any backend: nine panels in a 3 x 3 grid, one per
// coefficient in the order of kostrel::coefficient_names (g00 g10 g11 /
// h11 g20 g21 / h21 g22 h22), each with a frame, ticks, tick labels, light
// grid lines and the coefficient as its title (an italic g or h with the
// degree below and the order above); a title, a subtitle (the table's name
// and the epochs), a legend, and the axes labelled once for the grid.
//
// How to use it:
//
//   kostrel::figure::series s;
//   s.rows = rows;                   // span of kostrel::coefficients (epoch,
//                                    // values, 95% errors), in any order
//   s.samples = true;                // epochs of a list: markers with 95%
//                                    // error bars; false: a regular range,
//                                    // drawn as a line with its 95% band
//   s.table_name = "SCH_coeff_J-41.inp";
//   s.demonstration = t.demonstration();  // the bundled made-up table: the
//                                    // subtitle says "demonstration table"
//   s.title = "...";                 // UTF-8; empty: the default title
//   s.width = 1000; s.height = 746;  // the page, in points or pixels
//   kostrel::figure::layout l = kostrel::figure::lay_out(s);
//   std::string svg = kostrel::figure::svg_document(l);   // svg_writer.h
//
// The layout is the same data for every backend: it never measures text.
// Text has fixed sizes and an anchor (start, middle, end of the text at its
// point); where the layout needs a text's width (to choose the epoch ticks,
// to fit a long title) it estimates it from DejaVu Sans' advances
// (text_width.h). Everything is in page units, y downwards.
//
// The epochs are drawn in time order; a series of more than max_points
// epochs is thinned to every k-th epoch (and the last), which is all a page
// can show. Epochs that are all equal, or as good as equal (closer than a
// millionth of their size), are drawn as markers even in a range.
//
// Pure computation on the standard library and the library's public
// headers: no system calls, no floating-point std::to_chars, no
// std::bit_cast (so that it builds with emscripten 3.1.6 too).
#pragma once

#include <kostrel/kostrel.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kostrel::figure {

inline constexpr std::size_t max_points = 2000;

// The default page. The figure is laid out 1000 units wide, its panels
// taking the height that leaves, and scaled to the page's width.
inline constexpr double default_width = 1000, default_height = 746;

struct series {
  std::span<const kostrel::coefficients> rows;
  bool samples = false;
  std::string_view table_name;
  bool demonstration = false;  // the bundled made-up table (kostrel::table::demonstration)
  std::string_view title;      // empty: "KOSTREL.J-41 Gauss coefficients and their 95% bands"
                               // ("... 95% error bars" where markers are drawn)
  double width = default_width, height = default_height;
};

// A colour with its opacity (0..1).
struct colour {
  unsigned char r = 0, g = 0, b = 0;
  double opacity = 1;
  friend bool operator==(const colour&, const colour&) = default;
};

struct point {
  double x = 0, y = 0;
};

// A path of straight segments: each figure starts with a move; close
// draws back to its start.
struct path_step {
  enum class kind { move, line, close } what = kind::move;
  point to;
};

struct path {
  std::vector<path_step> steps;
  bool filled = false;
  colour fill;
  bool stroked = false;
  colour stroke;
  double stroke_width = 1;
  bool round_joins = false;
};

struct circle {
  point centre;
  double radius = 1;
  colour fill;
};

enum class anchor { start, middle, end };
enum class font_style { plain, italic, bold };
inline constexpr std::string_view font_family = "DejaVu Sans";

struct text {
  point at;          // the anchor on the baseline
  std::string body;  // well-formed UTF-8, no control characters
  double size = 14;  // the font size (em), page units
  anchor where = anchor::start;
  font_style style = font_style::plain;
  colour ink;
  bool upright = false;  // turned a quarter anticlockwise (read upwards)
};

// Drawing inside the rectangle only, until the matching clip_end.
struct clip_begin {
  point corner;  // top left
  double width = 0, height = 0;
};
struct clip_end {};

using item = std::variant<path, circle, text, clip_begin, clip_end>;

struct layout {
  double width = default_width, height = default_height;  // the page
  colour background{255, 255, 255, 1};
  std::vector<item> items;  // in drawing order
};

layout lay_out(const series& s);

}  // namespace kostrel::figure
