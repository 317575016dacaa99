// A build without cairo draws SVG only: the options refuse PDF and PNG,
// so nothing below is reached.
#include "plot.h"
#include "series/series_errors.h"

namespace kostrel::series_tool {

using namespace kostrel::series;

void release_plot_caches() noexcept {}

std::string cairo_document(const kostrel::figure::layout&, plot_format) {
  throw run_failure("this kostrel-series draws SVG plots only: it was built without cairo");
}

}  // namespace kostrel::series_tool
