// The doubles on which the page's shortest text is held against a
// reference std::to_chars, in a fixed order: every kind of double (any
// bits, the model's magnitudes, near 1, subnormals, each binade's edges,
// where the lower gap is half the upper, and short decimals, ties of the
// last digit among them). Calls f(x) for each.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

namespace kostrel::web {

template <class F>
void for_each_corpus_double(F f) {
  std::mt19937_64 random(41);
  const double specials[] = {0.0, -0.0, 1502.5, 0.1, 1e20, 123456, 1e-5, 5e-324, 1.7976931348623157e308,
                             2.2250738585072014e-308, 9007199254740993.0, 0.30000000000000004, -32987.895,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  for (double x : specials) f(x);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    if (i % 4 == 0) f(std::bit_cast<double>(bits));                // any bits
    f(std::uniform_real_distribution<double>(-1e5, 1e5)(random));  // the model's magnitudes
    const std::uint64_t exponent = 1023 + random() % 120 - 60;      // near 1
    f(std::bit_cast<double>((bits & 0x800fffffffffffffu) | exponent << 52));
  }
  for (int i = 0; i < 20000; ++i) f(std::bit_cast<double>(random() & 0x800fffffffffffffu));  // subnormals
  for (std::uint64_t e = 1; e < 2047; ++e)
    for (int d = -3; d <= 3; ++d) f(std::bit_cast<double>((e << 52) + static_cast<std::uint64_t>(d)));
  for (int i = 0; i < 20000; ++i) {
    f(i * 0.1);
    f(i / 8.0);
    f(i * 1e15);
    f(i * 1e-20);
  }
}

}  // namespace kostrel::web
