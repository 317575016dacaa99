// A failure that ends the run, as the modules of the program raise it:
// `fail_run` hands it to the handler the driver installed at start (the
// failure report of program/failure_report.h), which never returns. So the
// console and the file connections, which raise failures, do not depend on
// the end of the run, which closes them.
#pragma once

#include <string_view>

#include "core/failure.h"

namespace kostrel::program {

// Which operation failed; each has a letter and a text after the number.
enum class failure_kind { open, close, read, write, math };

using run_failure_handler = void (*)(failure_kind kind, core::failure f, std::string_view name,
                                     std::string_view detail);

// The handler of every failure from now on; it must not return.
void install_run_failure_handler(run_failure_handler handler);

// Ends the run with the failure `f` of operation `kind` on the connection
// `name` ("CON" for the console; not shown for kind math). `detail`, when
// not empty, is the system's own reason, appended to the message after
// ": ". Without a handler the process ends with status 1.
[[noreturn]] void fail_run(failure_kind kind, core::failure f, std::string_view name,
                           std::string_view detail = {});

}  // namespace kostrel::program
