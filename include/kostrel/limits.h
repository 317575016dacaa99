// The bounds of what the library, the series tool and every front end take,
// in one place, with the words their messages say them in:
//
//   max_input_bytes  a whole input read into memory (a table before its
//                    last number, a sample table, a list read whole):
//                    64 MiB ("more than 64 MiB"); a real table is 72 KB
//   max_epochs       the epochs of one series (a range, a list, a sample
//                    table): 1000000 ("gives more than 1000000 epochs")
//   max_line_bytes   a line of an epochs list: 4096 bytes
//   max_threads      a count of threads (0: one per processor, at most
//                    this many): 4096
//   max_decimals     the places of a fixed-point number (--decimals): 16
//   min_plot_side, max_plot_side   a plot's width and height, points
//                    (SVG, PDF) or pixels (PNG): 100 to 20000
//   max_png_side     a PNG plot's side in pixels: 8192 (at most 256 MiB of
//                    image)
#pragma once

#include <cstddef>
#include <string>

namespace kostrel {

inline constexpr std::size_t max_input_bytes = std::size_t{64} << 20;
inline constexpr std::size_t max_epochs = 1'000'000;
inline constexpr std::size_t max_line_bytes = 4096;
inline constexpr unsigned max_threads = 4096;
inline constexpr int max_decimals = 16;
inline constexpr double min_plot_side = 100, max_plot_side = 20000;
inline constexpr double max_png_side = 8192;

// A bound in bytes in words: "64 MiB", "4096 bytes".
inline std::string bound_text(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace kostrel
