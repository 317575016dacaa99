// The series as one JSON object (numbers as in the CSV: the shortest text
// that reads back as the same double):
//
//   {
//     "model": "KOSTREL.J-41",
//     "table": "SCH_coeff_J-41.inp",
//     "units": {"epoch": "years AD", "values": "nT", "errors": "nT, 95%"},
//     "coefficients": ["g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22"],
//     "series": [
//       {"epoch": 0, "values": [32905.1, ...], "errors": [470.2, ...]},
//       ...
//     ]
//   }
//
// "table" is the table's path as given (with --table), escaped for JSON;
// from the bundled table a "note" follows it, the words of
// demonstration_note (output_options.h):
//   "note": "demonstration table: made-up values for trying the software (not the model KOSTREL.J-41)",
// With a sample table, each entry begins with its sample's other fields,
// by the names of their columns, as strings:
//       {"fields": {"sample": "A1", "site": "Roma, Forum"}, "epoch": 1250, ...}
// named as in the CSV (field_names.h), so that every field has a key of its
// own. The entries are formatted in blocks on `threads` threads
// (block_pool.h): the same bytes for any number of threads.
#pragma once

#include <kostrel/kostrel.h>

#include <span>
#include <string_view>

#include "series/output_options.h"
#include "series/output_stream.h"
#include "series/sample_table.h"
#include "series/series_rows.h"

namespace kostrel::series {

void write_json(const series_rows& rows, std::string_view table_path, output_stream& out,
                const output_options& o = {});

}  // namespace kostrel::series
