#include "figure_svg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "axis_ticks.h"

namespace kostrel::web {
namespace {

constexpr double kWidth = 1000, kHeight = 746;
constexpr std::size_t kPoints = 2000;  // at page width no more can show

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// Text for SVG: the XML specials escaped, the bytes made valid UTF-8.
std::string xml_text(std::string_view raw) {
  std::string out;
  for (char c : valid_utf8(raw)) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// The rows drawn: in time order, thinned to every k-th (and the last).
std::vector<const coefficients*> drawn_rows(std::span<const coefficients> rows) {
  std::vector<const coefficients*> all;
  for (const coefficients& c : rows) all.push_back(&c);
  std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->epoch < b->epoch; });
  if (all.size() <= kPoints) return all;
  std::vector<const coefficients*> some;
  const std::size_t k = (all.size() + kPoints - 1) / kPoints;
  for (std::size_t i = 0; i < all.size(); i += k) some.push_back(all[i]);
  if (some.back() != all.back()) some.push_back(all.back());
  return some;
}

void panel(std::string& s, double x0, double y0, double w, double h, std::size_t i,
           const std::vector<const coefficients*>& rows, const series::axis& ex, bool samples) {
  double lo = rows.front()->values[i] - rows.front()->errors[i], hi = lo;
  for (const coefficients* c : rows) {
    lo = std::min(lo, c->values[i] - c->errors[i]);
    hi = std::max(hi, c->values[i] + c->errors[i]);
  }
  series::axis ey = series::nice_axis(lo, hi, 5, series::fit::ticks);
  auto px = [&](double t) { return x0 + (t - ex.lo) / (ex.hi - ex.lo) * w; };
  auto py = [&](double v) { return y0 + h - (v - ey.lo) / (ey.hi - ey.lo) * h; };
  s += "<g class=\"panel\" id=\"panel-" + std::string(coefficient_names[i]) + "\">\n";
  for (double t : ey.ticks)
    s += "<line x1=\"" + number(x0) + "\" x2=\"" + number(x0 + w) + "\" y1=\"" + number(py(t)) + "\" y2=\"" +
         number(py(t)) + "\" stroke=\"#ddd\"/><text x=\"" + number(x0 - 4) + "\" y=\"" + number(py(t) + 4) +
         "\" text-anchor=\"end\" font-size=\"11\">" + series::tick_label(t, ey) + "</text>\n";
  for (double t : ex.ticks)
    s += "<text x=\"" + number(px(t)) + "\" y=\"" + number(y0 + h + 14) +
         "\" text-anchor=\"middle\" font-size=\"11\">" + series::tick_label(t, ex) + "</text>\n";
  if (samples || rows.size() == 1) {
    for (const coefficients* c : rows) {
      double x = px(c->epoch);
      s += "<line x1=\"" + number(x) + "\" x2=\"" + number(x) + "\" y1=\"" + number(py(c->values[i] - c->errors[i])) +
           "\" y2=\"" + number(py(c->values[i] + c->errors[i])) + "\" stroke=\"#6a8fc8\"/><circle cx=\"" + number(x) +
           "\" cy=\"" + number(py(c->values[i])) + "\" r=\"2.5\" fill=\"#1f4e99\"/>\n";
    }
  } else {
    s += "<path class=\"band\" fill=\"#1f4e99\" fill-opacity=\"0.2\" d=\"M";
    for (const coefficients* c : rows) s += number(px(c->epoch)) + "," + number(py(c->values[i] + c->errors[i])) + " ";
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      s += "L" + number(px((*it)->epoch)) + "," + number(py((*it)->values[i] - (*it)->errors[i])) + " ";
    s += "Z\"/>\n<path class=\"value\" fill=\"none\" stroke=\"#1f4e99\" stroke-width=\"1.5\" d=\"M";
    for (const coefficients* c : rows) s += number(px(c->epoch)) + "," + number(py(c->values[i])) + " ";
    s += "\"/>\n";
  }
  s += "<rect x=\"" + number(x0) + "\" y=\"" + number(y0) + "\" width=\"" + number(w) + "\" height=\"" + number(h) +
       "\" fill=\"none\" stroke=\"#333\"/>\n<text x=\"" + number(x0 + 6) + "\" y=\"" + number(y0 + 15) +
       "\" font-size=\"13\" font-weight=\"bold\">" + std::string(coefficient_names[i]) + "</text>\n</g>\n";
}

}  // namespace

std::string figure_svg(std::span<const coefficients> rows, std::string_view table_name, bool samples) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 746\" width=\"1000\" height=\"746\" "
                  "font-family=\"DejaVu Sans, sans-serif\" role=\"img\">\n<title>KOSTREL.J-41: the nine Gauss "
                  "coefficients with their 95% bands</title>\n<rect width=\"1000\" height=\"746\" fill=\"#fff\"/>\n"
                  "<text x=\"500\" y=\"24\" text-anchor=\"middle\" font-size=\"17\">KOSTREL.J-41 Gauss coefficients "
                  "(nT) with 95% bands</text>\n<text x=\"500\" y=\"42\" text-anchor=\"middle\" font-size=\"12\">" +
                  xml_text(table_name) + "</text>\n";
  if (!rows.empty()) {
    std::vector<const coefficients*> drawn = drawn_rows(rows);
    series::axis ex = series::nice_axis(drawn.front()->epoch, drawn.back()->epoch, 5, series::fit::data);
    const double left = 70, top = 60, gap_x = 60, gap_y = 40, bottom = 40;
    const double w = (kWidth - left - 20 - 2 * gap_x) / 3, h = (kHeight - top - bottom - 2 * gap_y) / 3;
    for (std::size_t i = 0; i < coefficient_count; ++i)
      panel(s, left + static_cast<double>(i % 3) * (w + gap_x), top + static_cast<double>(i / 3) * (h + gap_y), w, h,
            i, drawn, ex, samples);
    s += "<text x=\"500\" y=\"740\" text-anchor=\"middle\" font-size=\"12\">years AD</text>\n";
  }
  s += "</svg>\n";
  return s;
}

}  // namespace kostrel::web
