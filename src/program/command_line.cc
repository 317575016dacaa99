/*
 * Matches a lone argument against three exact spellings and writes the fixed text it selects to
 * standard output, leaving the exit to the caller.
 */
#include "program/command_line.h"

#include <string_view>

#include "kostrel/version.h"
#include "platform/platform.h"

namespace kostrel::program {
namespace {

constexpr std::string_view kUsage =
    "usage: kostrel [-h | --help | --version]\n"
    "\n"
    "Evaluates the regional archaeomagnetic field model KOSTREL.J-41 for Europe\n"
    "at one epoch, 0 to 1900 AD. Run it with no arguments in the directory that\n"
    "holds the table SCH_coeff_J-41.inp: it asks for the epoch in years AD and\n"
    "writes the nine Gauss coefficients and their 95% errors (nT) into the\n"
    "report coeff_kostrel.j-41.dat there, which each run rewrites.\n"
    "\n"
    "  -h, --help  print this text and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Many epochs at once, as CSV, JSON or a plot: kostrel-series.\n"
    "The whole story: man kostrel.\n";

// Adjacent literals are joined at compile time, so KOSTREL_VERSION_STRING has to expand to a
// string literal.
constexpr std::string_view kVersion = "kostrel " KOSTREL_VERSION_STRING "\n";

}  // namespace

bool answered_command_line(int argc, const char* const* argv) {
  // argc counts the program name too: `kostrel -h` gives 2, while `kostrel -h --version` gives 3
  // and is ignored.
  if (argc != 2) return false;
  std::string_view argument = argv[1];
  // An empty view stands for no match, which works because both texts are non-empty.
  std::string_view text = argument == "-h" || argument == "--help" ? kUsage
                          : argument == "--version"                ? kVersion
                                                                   : std::string_view();
  if (text.empty()) return false;
  // Bypasses write_console, so a refused write does not reach fail_run.
  platform::write_all(platform::calls().standard_handle(platform::std_channel::output), text.data(),
                      text.size());
  return true;
}

}  // namespace kostrel::program
