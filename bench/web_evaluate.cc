// The library's bulk evaluate over 100,001 epochs (0 to 1900 AD, step
// 0.019), in nanoseconds per epoch, the best of 7 runs: built natively by
// the release build and as WebAssembly by the web build (run with node),
// so that bench/web_bench.py prints the two side by side.
//   web_evaluate <table>
#include <kostrel/kostrel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_evaluate <table>\n");
    return 2;
  }
  try {
    const kostrel::table t = kostrel::load_table(argv[1]);
    constexpr std::size_t n = 100001;
    std::vector<double> epochs(n), values(n * kostrel::coefficient_count), errors(values.size());
    for (std::size_t i = 0; i < n; ++i) epochs[i] = std::min(1900.0, static_cast<double>(i) * 0.019);
    double best = 1e300, check = 0;
    for (int run = 0; run < 7; ++run) {
      auto start = std::chrono::steady_clock::now();
      t.evaluate(epochs, values, errors);
      std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
      best = std::min(best, spent.count() / static_cast<double>(n));
      check += values[n / 2];
    }
    std::printf("%.1f ns per epoch (check %.6g)\n", best, check);
  } catch (const kostrel::error& e) {
    std::fprintf(stderr, "web_evaluate: %s\n", e.what());
    return 1;
  }
}
