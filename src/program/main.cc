// kostrel: the regional archaeomagnetic field model KOSTREL.J-41 for Europe
// at one epoch, 0 to 1900 AD. No arguments; the dialog is on the console,
// the results go to "coeff_kostrel.j-41.dat".
#include "program/run.h"
#include "program/console.h"

int main() {
  textio::start_console();
  model::run();
}
