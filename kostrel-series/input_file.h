// Where kostrel-series reads (the epochs list, a sample table):
//
// read_text(handle, name, limit, take): the handle block by block to its
// end, as UTF-8 text (input_text.h: a byte order mark, UTF-16, Ctrl+Z)
// handed to `take` piece by piece as it comes; once a Ctrl+Z line ends the
// text, nothing more is read. More than `limit` bytes read throws
// run_failure "<name>: more than 64 MiB" (the bound of a whole input).
//
// read_epochs(handle, name, decimal): an epochs list (epoch_list.h), read to the
// handle's end with its bounds checked as the text comes.
//
// read_sample_table(handle, name, column, separator, decimal): a sample table
// (sample_table.h), the whole input, at most 64 MiB.
//
// A refused read is a run_failure with the system's reason ("ages: Is a
// directory", "<stdin>: Bad file descriptor").
//
// with_input_file(path, use): `path` opened for reading (run_failure
// "<path>: <reason>" where it cannot be), its handle handed to `use`,
// and closed on every way out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "series/sample_table.h"

namespace kostrel::series_tool {

void read_text(platform::os_handle handle, const std::string& name, std::size_t limit,
               const std::function<void(std::string_view)>& take);

std::vector<double> read_epochs(platform::os_handle handle, const std::string& name, char decimal = '.',
                                std::vector<std::size_t>* lines = nullptr);

series::sample_table read_sample_table(platform::os_handle handle, const std::string& name,
                                       const std::string& column, char separator, char decimal = '.');

void with_input_file(const std::string& path, const std::function<void(platform::os_handle)>& use);

}  // namespace kostrel::series_tool
