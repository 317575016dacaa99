// Axis ranges, tick positions and tick labels for the figure's panels.
//
// nice_axis(lo, hi, max_ticks, fit): ticks at the multiples of a step of
// 1, 2, 2.5 or 5 times a power of ten: the smallest such step that gives
// at most max_ticks ticks. With fit::data the axis runs from lo to hi and
// the ticks lie inside; with fit::ticks it widens to the ticks around the
// data, so the frame ends on labelled values. An empty range (lo == hi)
// is widened around its value first.
//   (0, 1900, 5, data)           -> 0..1900, step 500: 0 500 1000 1500
//   (31210, 34560, 6, ticks)     -> 31000..35000, step 1000
//   (-0.2, 0.7, 6, ticks)        -> -0.2..0.8, step 0.2
//   (1502.5, 1502.5, 5, data)    -> 1497.5..1507.5, step 2: 1498 ... 1506
//
// tick_label(value, axis): a short label, at most about six characters,
// with just the decimals the step needs and a true minus sign (U+2212):
//   32000 -> "32000"   -3000 -> "−3000"   0.25 -> "0.25"   0 -> "0"
//   1500000 (step 500000) -> "1.5e6"   0.00015 (step 0.00005) -> "1.5e−4"
//
// year_label(value, axis): an epoch tick's label, always as a year with
// just the decimals the step needs, never with an exponent:
//   1500 (step 500) -> "1500"   1500.25 (step 0.25) -> "1500.25"
//   1500.000001 (step 0.000001) -> "1500.000001"
// (a step below 1e-15, as between epochs of 1e-200 and 2e-200, is labelled
// as tick_label labels it).
//
// exact_label(value): the shortest text that reads back as the value
// (kostrel::append_shortest), with a true minus sign: the label of an
// epoch that is not a tick ("1502.5", "1e−300").
#pragma once

#include <string>
#include <vector>

namespace kostrel::figure {

enum class fit { data, ticks };

struct axis {
  double lo = 0, hi = 1;      // the axis' ends
  double step = 1;            // between ticks
  int step_exponent = 0;      // step = mantissa · 10^step_exponent
  bool quarter_step = false;  // the mantissa is 2.5: one more decimal
  std::vector<double> ticks;  // from lo to hi
  bool widened = false;       // lo..hi was (as good as) empty and was widened
};

axis nice_axis(double lo, double hi, int max_ticks, fit how);

std::string tick_label(double value, const axis& a);

std::string year_label(double value, const axis& a);

std::string exact_label(double value);

}  // namespace kostrel::figure
