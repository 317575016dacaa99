// Texts built into the module, so that it is one file wherever it is
// installed (a build tree, a prefix, a wheel): the bundled table that
// load_table() without a path reads, and the Python source of the module's
// pandas and matplotlib functions (kostrel_frames.py).
#pragma once

#include <string_view>

namespace kostrel::python {

std::string_view bundled_table_text();
std::string_view frames_source();

}  // namespace kostrel::python
