// The series' figure as kostrel-series draws it into an SVG file of the
// default size: the layout of src/figure (nine panels with their 95%
// bands, or markers with error bars for the epochs of a list) and its SVG
// writer.
#pragma once

#include <kostrel/kostrel.h>

#include <span>
#include <string>
#include <string_view>

namespace kostrel::web {

// `demonstration`: the bundled made-up table (table::demonstration), which
// the figure names a demonstration table.
std::string figure_svg(std::span<const coefficients> rows, std::string_view table_name, bool samples,
                       bool demonstration);

}  // namespace kostrel::web
