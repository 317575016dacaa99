// How the run ends: normally (`end_run`) or with a failure report (the
// handler of `fail_run`, program/run_failure.h, installed by
// `install_failure_report` at start). Neither returns.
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

#include "program/run_failure.h"

namespace kostrel::program {

// From now on a failure writes its report and ends the run with status 1.
void install_failure_report();

// The normal end: closing message on standard output, status 0.
[[noreturn]] void end_run();

}  // namespace kostrel::program
