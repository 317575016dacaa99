// kostrel: the regional archaeomagnetic field model KOSTREL.J-41 for Europe
// at one epoch, 0 to 1900 AD. No arguments; the dialog is on the console,
// the results go to "coeff_kostrel.j-41.dat".
#include "program/console.h"
#include "program/run.h"
#include "program/run_end.h"

int main() {
  textio::install_run_end();
  textio::start_console();
  model::run();
}
