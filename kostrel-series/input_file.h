// Where kostrel-series reads (the epochs list, a sample table):
//
// read_blocks(handle, name, take): the handle block by block to its end,
// each block handed to `take` as it comes; a refused read throws
// run_failure "<name>: <the system's reason>" ("<stdin>: Is a directory").
//
// with_input_file(path, use): `path` opened for reading (run_failure
// "<path>: <reason>" where it cannot be), its handle handed to `use`,
// and closed on every way out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kostrel::series {

void read_blocks(platform::os_handle handle, const std::string& name,
                 const std::function<void(std::string_view)>& take);

void with_input_file(const std::string& path, const std::function<void(platform::os_handle)>& use);

}  // namespace kostrel::series
