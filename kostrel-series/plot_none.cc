// A build without cairo draws no plots: the options refuse --plot, so
// nothing below is reached.
#include "plot.h"
#include "series_errors.h"

namespace kostrel::series {

void release_plot_caches() noexcept {}

std::string render_plot(std::span<const kostrel::coefficients>, std::string_view, const plot_style&) {
  throw run_failure("this kostrel-series draws no plots: it was built without cairo");
}

}  // namespace kostrel::series
