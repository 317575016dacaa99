// Where kostrel-series reads (the epochs list, a sample table):
//
// read_blocks(handle, name, take): the handle block by block to its end,
// each block handed to `take` as it comes; a refused read throws
// run_failure "<name>: <the system's reason>" ("<stdin>: Is a directory").
//
// read_epochs(handle, name): an epochs list (epoch_list.h), read block by
// block to the handle's end with its bounds checked as the blocks come.
//
// read_sample_table(handle, name, column, separator): a sample table
// (sample_table.h), the whole input, at most 64 MiB (run_failure
// "samples.csv: more than 64 MiB").
//
// A refused read is a run_failure with the system's reason ("ages: Is a
// directory", "<stdin>: Bad file descriptor").
//
// with_input_file(path, use): `path` opened for reading (run_failure
// "<path>: <reason>" where it cannot be), its handle handed to `use`,
// and closed on every way out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "sample_table.h"

namespace kostrel::series {

void read_blocks(platform::os_handle handle, const std::string& name,
                 const std::function<void(std::string_view)>& take);

std::vector<double> read_epochs(platform::os_handle handle, const std::string& name);

sample_table read_sample_table(platform::os_handle handle, const std::string& name, const std::string& column,
                               char separator);

void with_input_file(const std::string& path, const std::function<void(platform::os_handle)>& use);

}  // namespace kostrel::series
