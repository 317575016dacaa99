// The three ways kostrel-series and the page refuse what they were given;
// each front end says them in its own way (the tool's exit statuses are
// its own):
//   usage_error    a bad option or value (an epoch option outside the
//                  model); the tool shows the message, then the usage line
//   refusal        options that together would destroy an input; the
//                  message alone
//   run_failure    a file that cannot be read or written, or bad data in
//                  an epochs list or a sample table (a line or cell that is
//                  not an epoch, a malformed record)
// A table the library cannot read comes as kostrel::error.
// Where a front end words a failure in its own terms (an option's name),
// the error carries what went wrong: too_many_epochs below, epoch_error
// (epoch_text.h).
//
// Each is made from the pieces of its message (kostrel/message.h): the
// tool's own words and numbers, and text from outside as outside or
// outside_name, shown escaped:
//   throw usage_error(outside_name{name}, ":", line, ": '", outside{text}, "' is not a number");
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <kostrel/kostrel.h>

#include "kostrel/message.h"

namespace kostrel::series {

// A message made of pieces, for the three kinds below.
template <class Self, class... Pieces>
concept message_pieces = sizeof...(Pieces) > 0 && (!std::is_same_v<std::remove_cvref_t<Pieces>, Self> && ...);

struct usage_error : std::runtime_error {
  template <class... Pieces>
    requires message_pieces<usage_error, Pieces...>
  explicit usage_error(const Pieces&... pieces) : std::runtime_error(kostrel::message(pieces...)) {}
};

// Status 2 with one line and no usage line: options that are each well
// formed but together would destroy an input (a plot over the table).
struct refusal : std::runtime_error {
  template <class... Pieces>
    requires message_pieces<refusal, Pieces...>
  explicit refusal(const Pieces&... pieces) : std::runtime_error(kostrel::message(pieces...)) {}
};

struct run_failure : std::runtime_error {
  template <class... Pieces>
    requires message_pieces<run_failure, Pieces...>
  explicit run_failure(const Pieces&... pieces) : std::runtime_error(kostrel::message(pieces...)) {}
};

// A range of more epochs than a series may hold (epoch_list.h): the
// step and the limit, for each front end to name its step in its own
// terms. what() is "step 0.0001 gives more than 1000000 epochs".
struct too_many_epochs : usage_error {
  too_many_epochs(double s, std::size_t most, const std::string& step_text)
      : usage_error("step ", step_text, " gives more than ", most, " epochs"), step(s), limit(most) {}
  double step;
  std::size_t limit;
};

// A failure of the computation (the library's kostrel::epoch_error: an
// overflow, M6104 or M6203) at the epoch of the series at `index` (from 0;
// the library's index is within the block it was given), so that a front
// end can name where that epoch came from (a list's line); what(), code()
// and the fields are the library's.
struct evaluation_failure : kostrel::epoch_error {
  evaluation_failure(const kostrel::epoch_error& e, std::size_t at)
      : kostrel::epoch_error(e.code(), e.what(), e.epoch(), at, e.fault()), index(at) {}
  std::size_t index;
};

}  // namespace kostrel::series
