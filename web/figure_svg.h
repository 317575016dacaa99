// The series' figure as SVG text: the nine coefficients in a 3 x 3 grid in
// the order of kostrel::coefficient_names, each panel with its value (nT)
// over the epochs (years AD) and the 95% band, ticks and labels, a title
// and a subtitle with the table's name.
#pragma once

#include <kostrel/kostrel.h>

#include <span>
#include <string>
#include <string_view>

namespace kostrel::web {

std::string figure_svg(std::span<const coefficients> rows, std::string_view table_name, bool samples);

}  // namespace kostrel::web
