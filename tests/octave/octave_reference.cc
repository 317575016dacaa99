// The library's numbers for the Octave tests to compare with, bit for bit,
// as Octave's num2hex writes doubles (16 hex digits of the IEEE 754 bits).
//   octave_reference evaluate TABLE < epochs   one epoch a line, as 16 hex
//       digits; prints for each a line of 18 such words (the 9 values, then
//       the 9 errors) from the library's single-epoch evaluate, or
//       "error CODE MESSAGE"
//   octave_reference rows TABLE                the table's 7620 numbers, one
//       a line, in row order
#include <kostrel/kostrel.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void print_hex(double x, char end) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  std::printf("%016" PRIx64 "%c", bits, end);
}

double from_hex(const std::string& text) {
  std::uint64_t bits = std::stoull(text, nullptr, 16);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "evaluate") != 0 && std::strcmp(argv[1], "rows") != 0)) {
    std::fprintf(stderr, "usage: %s evaluate TABLE < epochs | %s rows TABLE\n", argv[0], argv[0]);
    return 2;
  }
  try {
    kostrel::table t = kostrel::load_table(argv[2]);
    if (std::strcmp(argv[1], "rows") == 0) {
      for (double x : t.values()) print_hex(x, '\n');
      return 0;
    }
    for (std::string line; std::getline(std::cin, line);) {
      try {
        kostrel::coefficients c = t.evaluate(from_hex(line));
        for (double v : c.values) print_hex(v, ' ');
        for (std::size_t j = 0; j < kostrel::coefficient_count; ++j)
          print_hex(c.errors[j], j + 1 < kostrel::coefficient_count ? ' ' : '\n');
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
