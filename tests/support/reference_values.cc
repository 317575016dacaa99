// The library's values for the bindings' tests (Python, R) to compare with,
// bit for bit, linked to kostrel::kostrel as any C++ program would be.
//   reference_values TABLE < epochs    one line of 18 hex floats (%a) for
//       each line of epochs (any text strtod reads; hex keeps every bit):
//       the 9 values, then the 9 errors, in nT; "error CODE MESSAGE" for a
//       failure
//   reference_values --report TABLE EPOCH    the report's bytes
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <kostrel/kostrel.h>

int main(int argc, char** argv) {
  const bool report = argc == 4 && std::strcmp(argv[1], "--report") == 0;
  if (argc != 2 && !report) {
    std::fprintf(stderr, "usage: %s TABLE < epochs | %s --report TABLE EPOCH\n", argv[0], argv[0]);
    return 2;
  }
  try {
    if (report) {
      std::string text = kostrel::report(kostrel::load_table(argv[2]), std::strtod(argv[3], nullptr));
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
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
