// standard_output_stream(): standard output through the platform; each
// flush hands the whole buffer to it, looping over partial writes; a
// refused write (a full disk, a closed channel) throws run_failure
// "standard output: <the system's reason>", e.g. "standard output: No
// space left on device".
#pragma once

#include "series/output_stream.h"

namespace kostrel::series_tool {

series::output_stream standard_output_stream();

}  // namespace kostrel::series_tool
