// The bundled table's text, built into the page (SCH_coeff_J-41.inp at the
// top of the source tree): made-up demonstration data, not the model's
// coefficients.
#pragma once

#include <string_view>

namespace kostrel::web {

std::string_view bundled_table_text();

}  // namespace kostrel::web
