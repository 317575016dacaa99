// kostrel-series' exit statuses, one for each kind of failure of the series
// library (series/series_errors.h):
//   0  done
//   1  failure_status: a run_failure (a file that cannot be read or
//      written, bad data in an epochs list or a sample table), a table the
//      library cannot read (kostrel::error), a failed computation
//   2  usage_status: a usage_error (a bad option or value) or a refusal
//      (options that together would destroy an input)
#pragma once

namespace kostrel::series_tool {

inline constexpr int failure_status = 1;
inline constexpr int usage_status = 2;

}  // namespace kostrel::series_tool
