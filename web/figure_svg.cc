/*
 * Gathers the rows and their labels into one figure::series, lays it out and returns that layout
 * written as an SVG document.
 */
#include "figure_svg.h"

#include "figure/figure.h"
#include "figure/svg_writer.h"

namespace kostrel::web {

std::string figure_svg(std::span<const coefficients> rows, std::string_view table_name, bool samples,
                       bool demonstration) {
  figure::series s;
  s.rows = rows;
  s.samples = samples;
  s.table_name = table_name;
  s.demonstration = demonstration;
  return figure::svg_document(figure::lay_out(s));
}

}  // namespace kostrel::web
