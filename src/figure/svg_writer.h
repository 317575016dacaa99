// A figure's layout as an SVG 1.1 document, the page's width and height
// in points (width="1000pt"), the drawing in the page's units (viewBox):
// the text stays text (in DejaVu
// Sans, or the reader's sans-serif), the numbers are written with at most
// two decimals by integer arithmetic, so that the same layout gives the
// same bytes on every system.
#pragma once

#include <string>

#include "figure/figure.h"

namespace kostrel::figure {

std::string svg_document(const layout& l);

// The series' figure laid out and written as SVG: what kostrel-series
// writes into an .svg plot and the page offers, the same bytes.
std::string svg_figure(const series& s);

}  // namespace kostrel::figure
