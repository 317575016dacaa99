// The library's coefficients for the Python tests to compare with, bit for
// bit. Usage: python_reference_values TABLE < epochs
// Reads one epoch per line (any text strtod reads; hex floats keep every
// bit) and prints for each one line of 18 hex floats (%a): the 9 values,
// then the 9 errors, in nT. A failure prints "error CODE MESSAGE" instead.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <kostrel/kostrel.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TABLE < epochs\n", argv[0]);
    return 2;
  }
  try {
    kostrel::table t = kostrel::load_table(argv[1]);
    for (std::string line; std::getline(std::cin, line);) {
      try {
        kostrel::coefficients c = t.evaluate(std::strtod(line.c_str(), nullptr));
        for (double v : c.values) std::printf("%a ", v);
        for (double e : c.errors) std::printf("%a ", e);
        std::printf("\n");
      } catch (const kostrel::error& e) {
        std::printf("error %s %s\n", e.code().c_str(), e.what());
      }
    }
  } catch (const kostrel::error& e) {
    std::printf("error %s %s\n", e.code().c_str(), e.what());
    return 1;
  }
  return 0;
}
