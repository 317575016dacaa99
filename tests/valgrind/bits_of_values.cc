// A consumer of the library that prints the bits of the values and errors
// it computes: the bundled table (argv[1]) and the same table scaled by
// 2^-300, at a few hundred epochs, single and in bulk. Its output under
// valgrind must equal its output run natively (tests/valgrind.cmake).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "kostrel/kostrel.h"

namespace {

void print_bits(const char* what, double epoch, const double* x, std::size_t n) {
  std::printf("%s %a", what, epoch);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t b;
    std::memcpy(&b, &x[i], sizeof b);
    std::printf(" %016llx", static_cast<unsigned long long>(b));
  }
  std::printf("\n");
}

void print_table(const char* what, const kostrel::table& t) {
  std::vector<double> epochs;
  for (int k = 0; k <= 380; ++k) epochs.push_back(5.0 * k + (k % 5) * 0.7);
  std::vector<double> values(epochs.size() * 9), errors(epochs.size() * 9);
  t.evaluate(epochs, values, errors, 1);
  for (std::size_t k = 0; k < epochs.size(); ++k) {
    print_bits(what, epochs[k], &values[9 * k], 9);
    print_bits(what, epochs[k], &errors[9 * k], 9);
  }
  for (double epoch : {0.0, 1502.5, 1900.0}) {
    kostrel::coefficients c = t.evaluate(epoch);
    print_bits(what, epoch, c.errors.data(), 9);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  try {
    kostrel::table bundled = kostrel::load_table(argv[1]);
    print_table("bundled", bundled);
    std::vector<double> v(bundled.values().begin(), bundled.values().end());
    for (double& x : v) x = std::ldexp(x, -300);
    print_table("scaled", kostrel::make_table(std::span<const double, kostrel::table_values>(v.data(), v.size())));
  } catch (const kostrel::error& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
