#include "figure/axis_ticks.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kostrel::figure {

namespace {

constexpr double mantissas[] = {1, 2, 2.5, 5};
constexpr std::string_view minus_sign = "\xe2\x88\x92";  // U+2212

struct candidate {
  double step;
  int exponent;
  double mantissa;
};

long first_multiple(double lo, double step) { return static_cast<long>(std::ceil(lo / step - 1e-9)); }
long last_multiple(double hi, double step) { return static_cast<long>(std::floor(hi / step + 1e-9)); }

int tick_count(double lo, double hi, double step, fit how) {
  if (how == fit::ticks)
    return static_cast<int>(std::ceil(hi / step - 1e-9) - std::floor(lo / step + 1e-9)) + 1;
  return static_cast<int>(last_multiple(hi, step) - first_multiple(lo, step)) + 1;
}

// The smallest nice step giving at most max_ticks ticks.
candidate choose_step(double lo, double hi, int max_ticks, fit how) {
  int e = static_cast<int>(std::floor(std::log10(hi - lo))) - 2;
  for (;; ++e) {
    for (double m : mantissas) {
      double step = m * std::pow(10.0, e);
      if (tick_count(lo, hi, step, how) <= max_ticks) return {step, e, m};
    }
  }
}

// Makes [lo, hi] a range whose ticks are short and countable: an empty
// range widened by half a percent of its value's decade (1502.5 -> 1497.5
// .. 1507.5), one narrower than a millionth of its magnitude or of about
// 1e-290 widened about its middle, one that is not finite replaced by -1..1
// (a table of absurd values: the drawing is clipped to the frame).
// Returns whether it widened an (as good as) empty range.
bool make_drawable(double& lo, double& hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo)) {
    lo = -1;
    hi = 1;
    return false;
  }
  bool widened = false;
  double magnitude = std::max(std::abs(lo), std::abs(hi));
  if (!(hi > lo) && magnitude > 1e-290) {
    double pad = std::pow(10.0, std::floor(std::log10(magnitude))) / 200;
    lo -= pad;
    hi += pad;
    widened = true;
  }
  double min_span = std::max(magnitude * 1e-6, 1e-290);
  if (hi - lo < min_span) {
    double middle = lo / 2 + hi / 2;
    lo = middle - (magnitude > 1e-290 ? min_span / 2 : 1.0);
    hi = middle + (magnitude > 1e-290 ? min_span / 2 : 1.0);
    widened = true;
  }
  return widened;
}

}  // namespace

axis nice_axis(double lo, double hi, int max_ticks, fit how) {
  const bool widened = make_drawable(lo, hi);
  candidate c = choose_step(lo, hi, max_ticks, how);
  axis a;
  a.step = c.step;
  a.step_exponent = c.exponent;
  a.quarter_step = c.mantissa == 2.5;
  a.widened = widened;
  long k0 =
      how == fit::ticks ? static_cast<long>(std::floor(lo / c.step + 1e-9)) : first_multiple(lo, c.step);
  long k1 = how == fit::ticks ? static_cast<long>(std::ceil(hi / c.step - 1e-9)) : last_multiple(hi, c.step);
  for (long k = k0; k <= k1; ++k) a.ticks.push_back(static_cast<double>(k) * c.step);
  a.lo = how == fit::ticks ? a.ticks.front() : lo;
  a.hi = how == fit::ticks ? a.ticks.back() : hi;
  return a;
}

namespace {

std::string with_minus_signs(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '-')
      out += minus_sign;
    else
      out += ch;
  }
  return out;
}

std::string fixed_label(double value, const axis& a) {
  int decimals = std::max(0, -a.step_exponent) + (a.quarter_step && a.step_exponent <= 0 ? 1 : 0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// "1.5e5", "2e-4": the mantissa with the digits the step needs, trailing
// zeros dropped; the exponent without "+" or leading zeros.
std::string scientific_label(double value, const axis& a) {
  int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
  int decimals = std::max(0, magnitude - a.step_exponent + (a.quarter_step ? 1 : 0));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", std::min(decimals, 15), value);
  std::string s = buf;
  std::size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  while (mant.back() == '0') mant.pop_back();
  if (mant.back() == '.') mant.pop_back();
  int exponent = std::atoi(s.c_str() + e + 1);
  return mant + "e" + std::to_string(exponent);
}

}  // namespace

std::string tick_label(double value, const axis& a) {
  if (std::abs(value) < a.step * 1e-6) return "0";
  std::string text = fixed_label(value, a);
  if (text.size() > 6) text = scientific_label(value, a);
  return with_minus_signs(text);
}

std::string year_label(double value, const axis& a) {
  if (std::abs(value) < a.step * 1e-6) return "0";
  if (a.step_exponent < -15) return tick_label(value, a);  // epochs a few units of 1e-16 apart and less
  return with_minus_signs(fixed_label(value, a));
}

std::string exact_label(double value) {
  std::string text;
  kostrel::append_shortest(text, value);
  return with_minus_signs(text);
}

}  // namespace kostrel::figure
