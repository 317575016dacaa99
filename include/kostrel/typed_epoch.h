// An epoch typed as a person answers the program's question, read as the
// program reads that answer: the line, with its Enter, through the
// program's free-form reader, which takes the first value and drops the
// rest of the line. A null value (an empty line, ",") or "/" assigns
// nothing and the epoch is 0, as at the program's first question:
//
//   #include <kostrel/typed_epoch.h>
//   kostrel::read_typed_epoch("1500")      -> 1500
//   kostrel::read_typed_epoch(" 1.5d3 ")   -> 1500
//   kostrel::read_typed_epoch("1500 1600") -> 1500
//   kostrel::read_typed_epoch("2*1250")    -> 1250
//   kostrel::read_typed_epoch(",")         -> 0
//
// Throws kostrel::error with the program's condition and the offending
// text: F6103 "invalid number 'abc'", F6102 "number overflow '1E400'",
// F6501 "end of file during read" for a blank line (the value is still to
// come); a line of more than 130 characters (without its line end) is
// F6407, as at the console. The range is not checked here (kostrel::in_model).
#pragma once

#include <string_view>

namespace kostrel {

double read_typed_epoch(std::string_view line);

}  // namespace kostrel
