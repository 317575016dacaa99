// format_fixed against the exact reference: any finite double, any field.
//
// Input: 8 bytes of the double (little-endian bits), then one byte choosing
// the width and one the decimals; a set high bit on the width byte takes a
// further two bytes for a wide field with many decimals.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/exact_fixed_reference.h"
#include "core/fixed_field.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(data[i]) << (8 * i);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  if (!std::isfinite(x)) return 0;
  int width = 1 + data[8] % 48;
  int decimals = data[9] % 24;
  if ((data[8] & 0x80) && size >= 12) {  // up to 800 wide, up to 780 decimals
    width = 1 + (data[10] | (data[11] << 8)) % 800;
    decimals = (data[9] | (data[10] << 8)) % 781;
  }
  // Exactly `width` bytes: a heap block of that size lets the sanitizer see
  // any byte written outside it.
  std::vector<char> out(static_cast<std::size_t>(width));
  kostrel::core::format_fixed(x, width, decimals, out.data());
  const std::string want = test_support::reference_fixed(x, width, decimals);
  if (std::string(out.data(), out.size()) != want) {
    std::fprintf(stderr, "format_fixed(%a = %.17g, %d, %d)\n got \"%.*s\"\nwant \"%s\"\n", x, x,
                 width, decimals, width, out.data(), want.c_str());
    std::abort();
  }
  return 0;
}
