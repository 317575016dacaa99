// The epoch typed into the page, read as the program reads the answer
// typed at its prompt: the line, with its Enter, through the program's
// free-form reader, which takes the first value and drops the rest of the
// line. A null value (an empty line, ",") or "/" assigns nothing and the
// epoch is 0, as at the program's first question:
//   "1500" -> 1500   " 1.5d3 " -> 1500   "1500 1600" -> 1500   "2*1250" -> 1250
//   "" -> 0          ","  -> 0
// Throws kostrel::error with the program's condition and the offending
// text: "F6103: invalid number 'abc'"; a line of more than 130 characters is
// F6407, as at the console. The range is not checked here.
#pragma once

#include <string_view>

namespace kostrel::web {

double read_answer(std::string_view line);

}  // namespace kostrel::web
