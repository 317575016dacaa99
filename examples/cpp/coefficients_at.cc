// The Gauss coefficients of KOSTREL.J-41 at one epoch, from a table file:
//
//   coefficients_at [TABLE [EPOCH]]
//
// TABLE defaults to SCH_coeff_J-41.inp in the working directory, EPOCH (years
// AD) to 1502.5. Prints one line per coefficient: its name, its value and
// its 95% error, in nT with 4 decimals.
#include <kostrel/kostrel.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : std::string(kostrel::default_table_name);
  try {
    // The epoch as the program reads its answer: "abc" is an error, not 0 AD.
    double epoch = argc > 2 ? kostrel::parse_number(argv[2]) : 1502.5;
    kostrel::table t = kostrel::load_table(path);
    kostrel::coefficients c = kostrel::evaluate(t, epoch);
    std::printf("KOSTREL.J-41 (kostrel %s) at %g AD, nT:\n", std::string(kostrel::version()).c_str(), c.epoch);
    for (std::size_t i = 0; i < kostrel::coefficient_count; ++i)
      std::printf("%s %12.4f +- %9.4f\n", std::string(kostrel::coefficient_names[i]).c_str(), c.values[i],
                  c.errors[i]);
  } catch (const kostrel::error& e) {
    std::fprintf(stderr, "coefficients_at: %s (%s)\n", e.what(), e.code().c_str());
    return 1;
  }
  return 0;
}
