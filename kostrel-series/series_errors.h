// The two ways kostrel-series fails, each with its exit status:
//   usage_error    status 2: a bad option or value (an epoch option
//                  outside the model); the message, then the usage line,
//                  on standard error; nothing on standard output
//   refusal        status 2: options that together would destroy an
//                  input; the message alone on standard error
//   run_failure    status 1: a file that cannot be read or written, or
//                  bad data in an epochs list or a sample table (a line
//                  or cell that is not an epoch, a malformed record); the
//                  message on standard error
// A table the library cannot read comes as kostrel::error (status 1).
#pragma once

#include <stdexcept>
#include <string>

namespace kostrel::series {

inline constexpr int usage_status = 2;
inline constexpr int failure_status = 1;

struct usage_error : std::runtime_error {
  explicit usage_error(const std::string& message) : std::runtime_error(message) {}
};

// Status 2 with one line and no usage line: options that are each well
// formed but together would destroy an input (a plot over the table).
struct refusal : std::runtime_error {
  explicit refusal(const std::string& message) : std::runtime_error(message) {}
};

struct run_failure : std::runtime_error {
  explicit run_failure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kostrel::series
