// How the run ends: normally (`end_run`) or with a failure report
// (`fail_run`). Neither returns.
//
// A failure report goes to standard error as raw bytes, in a fixed frame:
//
//   CR LF "run-time error " <letter><number> <kind text> [<name> ")" CR LF "- "] <message> CR LF
//
// e.g. "\r\nrun-time error F6501: READ(SCH_coeff_J-41.inp)\r\n- end of file\r\n".
// Then every file connection still open is written out and closed, the
// console's owed line end is written, and the process exits with status 1.
#pragma once

#include <string_view>

#include "core/failure.h"

namespace textio {

// Which operation failed; each has a letter and a text after the number.
enum class failure_kind { open, close, read, write, math };

// Writes the failure report for `f` and ends the run with status 1. `name`
// is the connection's name ("CON" for the console); it is not shown for
// kind math. `detail`, when not empty, is appended to the message after
// ": " (the system's own reason, for failures it does not classify).
[[noreturn]] void fail_run(failure_kind kind, failure f, std::string_view name,
                           std::string_view detail = {});

// The normal end: closing message on standard output, status 0.
[[noreturn]] void end_run();

}  // namespace textio
