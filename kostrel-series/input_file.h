// Where kostrel-series reads (the epochs list, a sample table):
//
// read_text(handle, name, limit, take): the handle block by block to its
// end, as UTF-8 text handed to `take` piece by piece as it comes. Text is
// taken as spreadsheets and editors on every system write it:
//   - a UTF-8 byte order mark at the start is dropped;
//   - a UTF-16 byte order mark at the start (FF FE little-endian, FE FF
//     big-endian: PowerShell's `>`, a spreadsheet's "Unicode text") makes
//     the rest UTF-16, converted to UTF-8 here (a unit that is not part of
//     a well-formed pair, or an odd last byte, becomes U+FFFD);
//   - a line that holds Ctrl+Z (0x1A) alone ends the text, nothing after
//     it is read (the end of a list typed at a Windows console), and a
//     Ctrl+Z as the very last byte is dropped (old editors end a file so).
// A refused read throws run_failure "<name>: <the system's reason>"
// ("<stdin>: Is a directory"); more than `limit` bytes read throws
// run_failure "<name>: more than 64 MiB" (the bound of a whole input).
//
// with_input_file(path, use): `path` opened for reading (run_failure
// "<path>: <reason>" where it cannot be), its handle handed to `use`,
// and closed on every way out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/block_reader.h"
#include "platform/platform.h"

namespace kostrel::series {

void read_text(platform::os_handle handle, const std::string& name, std::size_t limit,
               const std::function<void(std::string_view)>& take);

void with_input_file(const std::string& path, const std::function<void(platform::os_handle)>& use);

}  // namespace kostrel::series
