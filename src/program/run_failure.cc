#include "program/run_failure.h"

#include <cstdlib>

#include "platform/platform.h"

namespace kostrel::program {
namespace {
run_failure_handler g_handler = nullptr;
}  // namespace

void install_run_failure_handler(run_failure_handler handler) { g_handler = handler; }

void fail_run(failure_kind kind, core::failure f, std::string_view name, std::string_view detail) {
  if (g_handler != nullptr) g_handler(kind, f, name, detail);
  platform::calls().exit_process(1);
  std::abort();  // an exit that returns is a broken platform table
}

}  // namespace kostrel::program
