// kostrel: the regional archaeomagnetic field model KOSTREL.J-41 for Europe
// at one epoch, 0 to 1900 AD. The dialog is on the console, the results go
// to "coeff_kostrel.j-41.dat"; `-h`, `--help` and `--version` alone answer
// and end.
#include "program/command_line.h"
#include "program/console.h"
#include "program/failure_report.h"
#include "program/run.h"

int main(int argc, char** argv) {
  if (kostrel::program::answered_command_line(argc, argv)) return 0;
  kostrel::program::install_failure_report();
  kostrel::program::start_console();
  kostrel::program::run();
}
