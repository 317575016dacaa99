/*
 * Renders the series as one SVG text: a grid of three columns with a panel for each coefficient,
 * its values drawn as a line over an error band. render_plot first sorts and thins the rows, then
 * derives one epoch axis that the panels share, while each panel scales its own values. The
 * drawing functions append elements to a single string, so the order of the calls is the order of
 * painting. Clip paths are defined up front and found again by panel number.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "axis_ticks.h"

namespace series {

namespace {

// ------------------------------------------------------------- layout

// All in SVG user units; y grows downwards.
constexpr double page_width = 1000;
constexpr double title_height = 66;   // the figure's title and subtitle
constexpr double left_label = 34;     // the rotated "nT" label of the grid
constexpr double right_margin = 16;
constexpr double bottom_label = 44;   // the "years AD" label of the grid
constexpr double panel_title = 28;    // above each frame
constexpr double tick_gutter = 62;    // left of each frame: y tick labels
constexpr double frame_height = 150;
constexpr double below_frame = 26;    // x tick labels
constexpr double row_gap = 8;
constexpr double column_gap = 20;
constexpr double row_height = panel_title + frame_height + below_frame + row_gap;
// With row_height at 28 + 150 + 26 + 8 = 212, this is 66 + 636 + 44 = 746. The factor 3 is the
// number of panel rows, so more than nine coefficients would run below the grid.
constexpr double page_height = title_height + 3 * row_height + bottom_label;
constexpr double cell_width = (page_width - left_label - right_margin) / 3;
constexpr double frame_width = cell_width - tick_gutter - column_gap;

constexpr double tick_size = 14;     // 6.8 pt at 17 cm
constexpr const char* font = "DejaVu Sans, Helvetica, Arial, sans-serif";
constexpr const char* ink = "#222222";
constexpr const char* line_colour = "#1f4e96";
constexpr const char* band_colour = "#8fb3e6";
constexpr const char* grid_colour = "#e3e3e3";

// Maps data to the page: an axis's lo and hi land on opposite edges of the frame. py subtracts
// because y grows downwards: with y = 94, h = 150 and an axis from 0 to 100, the value 25 lands at
// 94 + 150 - 37.5 = 206.5. Both maps divide by hi - lo, so the two must differ.
struct frame {
  double x, y, w, h;  // the plot area
  axis ax, ay;
  double px(double t) const { return x + (t - ax.lo) / (ax.hi - ax.lo) * w; }
  double py(double v) const { return y + h - (v - ay.lo) / (ay.hi - ay.lo) * h; }
};

// ------------------------------------------------------------- text

std::string num(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", x);  // a tenth of a unit: finer than a pixel at page width
  // The format prints one decimal, so stripping zeros stops at the point and leaves the whole
  // digits alone: "250.0" becomes "250". A value of -0.04 prints as "-0.0", shrinks to "-0" and is
  // returned as "0".
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Text for XML: well-formed UTF-8, the markup characters as references, and
// the control characters that XML does not allow left out.
std::string escaped(std::string_view text) {
  std::string s;
  for (char ch : kostrel::valid_utf8(text)) {
    switch (ch) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      case '\'': s += "&apos;"; break;
      default:
        // The cast keeps the bytes of multi-byte UTF-8 characters, which are negative where char
        // is signed and would fail the comparison.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') s += ch;
    }
  }
  return s;
}

// body goes in as it is, so text from outside must pass through escaped first. extra needs a
// leading space to part it from the attribute before it. y is the baseline.
void text(std::string& s, double x, double y, double size, const char* anchor, const std::string& body,
          const char* extra = "") {
  s += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\"" + num(size) +
       "\" text-anchor=\"" + anchor + "\"" + extra + ">" + body + "</text>\n";
}

void line(std::string& s, double x1, double y1, double x2, double y2, const char* colour, double width) {
  s += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
       "\" stroke=\"" + colour + "\" stroke-width=\"" + num(width) + "\"/>\n";
}

// ------------------------------------------------------------- data

// The epochs to draw: in time order, at most plot_points (and the last).
std::vector<const kostrel::coefficients*> drawn_rows(std::span<const kostrel::coefficients> rows) {
  std::vector<const kostrel::coefficients*> all;
  for (const kostrel::coefficients& c : rows) all.push_back(&c);
  std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->epoch < b->epoch; });
  if (all.size() <= plot_points) return all;
  // Rounded up, so that the sampling yields no more than plot_points rows: with one row more than
  // twice plot_points, k is 3, where rounding down would give 2 and one row too many.
  std::size_t k = (all.size() + plot_points - 1) / plot_points;
  std::vector<const kostrel::coefficients*> some;
  for (std::size_t i = 0; i < all.size(); i += k) some.push_back(all[i]);
  // The last row is kept because epoch_axis and epochs_summary take the final epoch from it.
  // Pointers are compared, so a different row with the same epoch is still added.
  if (some.back() != all.back()) some.push_back(all.back());
  return some;
}

// A generous width of a tick label (14-unit sans digits are about 8.9 wide).
double label_width(const std::string& label) {
  std::size_t glyphs = 0;
  // "1900" counts 4 glyphs and gets 35.6 units; a continuation byte, 10xxxxxx, adds none.
  for (char ch : label) glyphs += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;  // UTF-8 starts
  return 8.9 * static_cast<double>(glyphs);
}

// The epoch axis with as many ticks as fit without the labels touching:
// fewer ticks, a wider step, until each label has room.
axis epoch_axis(const std::vector<const kostrel::coefficients*>& rows) {
  double lo = rows.empty() ? kostrel::first_epoch : rows.front()->epoch;
  double hi = rows.empty() ? kostrel::last_epoch : rows.back()->epoch;
  for (int max_ticks = 6;; --max_ticks) {
    axis a = nice_axis(lo, hi, max_ticks, fit::data);
    // The distance between two ticks on the page, less a gap of 12. On an axis from 0 to 1900 with
    // step 500 it is 500 / 1900 * 234.7 - 12, about 49.8, enough for "1500" at 35.6.
    double room = a.step / (a.hi - a.lo) * frame_width - 12;
    bool fits = true;
    for (double t : a.ticks) fits = fits && label_width(tick_label(t, a)) <= room;
    // Two ticks are taken even if their labels do not fit, which ends the loop.
    if (fits || max_ticks == 2) return a;
  }
}

axis value_axis(const std::vector<const kostrel::coefficients*>& rows, std::size_t i) {
  if (rows.empty()) return nice_axis(0, 1, 6, fit::ticks);
  // Both ends start from the data and not from 0, so a coefficient far from 0 keeps its detail.
  // The errors count too, so that the band fits in the frame.
  double lo = rows.front()->values[i] - rows.front()->errors[i], hi = lo;
  for (auto* c : rows) {
    lo = std::min(lo, c->values[i] - c->errors[i]);
    hi = std::max(hi, c->values[i] + c->errors[i]);
  }
  return nice_axis(lo, hi, 6, fit::ticks);
}

// ------------------------------------------------------------- drawing

void draw_axes(std::string& s, const frame& f) {
  for (double t : f.ax.ticks) {
    line(s, f.px(t), f.y, f.px(t), f.y + f.h, grid_colour, 1);
    line(s, f.px(t), f.y + f.h, f.px(t), f.y + f.h + 5, ink, 1);
    text(s, f.px(t), f.y + f.h + 20, tick_size, "middle", tick_label(t, f.ax));
  }
  for (double v : f.ay.ticks) {
    line(s, f.x, f.py(v), f.x + f.w, f.py(v), grid_colour, 1);
    line(s, f.x - 5, f.py(v), f.x, f.py(v), ink, 1);
    text(s, f.x - 8, f.py(v) + 5, tick_size, "end", tick_label(v, f.ay));
  }
}

void draw_series(std::string& s, const frame& f, const std::vector<const kostrel::coefficients*>& rows,
                 std::size_t i) {
  // A single row would give a band without width and a line without length, so it is drawn as an
  // error bar and a dot.
  if (rows.size() == 1) {
    const kostrel::coefficients& c = *rows.front();
    double x = f.px(c.epoch);
    line(s, x, f.py(c.values[i] - c.errors[i]), x, f.py(c.values[i] + c.errors[i]), band_colour, 3);
    s += "<circle cx=\"" + num(x) + "\" cy=\"" + num(f.py(c.values[i])) + "\" r=\"3\" fill=\"" +
         line_colour + "\"/>\n";
    return;
  }
  std::string band, value;
  // The outline runs along the upper edge in time order and back along the lower edge in reverse;
  // with both edges in the same direction the polygon would cross itself.
  for (auto* c : rows) band += num(f.px(c->epoch)) + "," + num(f.py(c->values[i] + c->errors[i])) + " ";
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    band += num(f.px((*it)->epoch)) + "," + num(f.py((*it)->values[i] - (*it)->errors[i])) + " ";
  for (auto* c : rows) value += num(f.px(c->epoch)) + "," + num(f.py(c->values[i])) + " ";
  band.pop_back();
  value.pop_back();
  s += "<polygon points=\"" + band + "\" fill=\"" + band_colour + "\" fill-opacity=\"0.55\" stroke=\"none\"/>\n";
  s += "<polyline points=\"" + value + "\" fill=\"none\" stroke=\"" + line_colour +
       "\" stroke-width=\"1.6\" stroke-linejoin=\"round\"/>\n";
}

// "g10" as an italic g with the degree 1 below and the order 0 above.
void draw_panel_title(std::string& s, double x, double y, std::string_view name) {
  text(s, x, y, 19, "start", std::string(1, name[0]), " font-style=\"italic\"");
  text(s, x + 11, y + 5, 13, "start", std::string(1, name[1]));
  text(s, x + 11, y - 8, 13, "start", std::string(1, name[2]));
}

void draw_panel(std::string& s, std::size_t i, const std::vector<const kostrel::coefficients*>& rows,
                const axis& ax) {
  // Panel 4 is row 1, column 1: its frame starts at x = 34 + 316.7 + 62 = 412.7 and y = 66 + 212 +
  // 28 = 306. append_clip_paths repeats this arithmetic, and the two must agree or the series
  // would be cut off.
  std::size_t row = i / 3, column = i % 3;
  frame f{left_label + static_cast<double>(column) * cell_width + tick_gutter,
          title_height + static_cast<double>(row) * row_height + panel_title,
          frame_width, frame_height, ax, value_axis(rows, i)};
  s += "<g>\n";
  draw_panel_title(s, f.x, f.y - 9, kostrel::coefficient_names[i]);
  draw_axes(s, f);
  // The clip covers the series alone; the tick labels lie outside the frame and would vanish under
  // it.
  s += "<g clip-path=\"url(#frame" + std::to_string(i) + ")\">\n";
  draw_series(s, f, rows, i);
  s += "</g>\n";
  s += "<rect x=\"" + num(f.x) + "\" y=\"" + num(f.y) + "\" width=\"" + num(f.w) + "\" height=\"" +
       num(f.h) + "\" fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"1\"/>\n";
  s += "</g>\n";
}

void append_clip_paths(std::string& s) {
  s += "<defs>\n";
  for (std::size_t i = 0; i < kostrel::coefficient_count; ++i) {
    double x = left_label + static_cast<double>(i % 3) * cell_width + tick_gutter;
    double y = title_height + static_cast<double>(i / 3) * row_height + panel_title;
    s += "<clipPath id=\"frame" + std::to_string(i) + "\"><rect x=\"" + num(x) + "\" y=\"" + num(y) +
         "\" width=\"" + num(frame_width) + "\" height=\"" + num(frame_height) + "\"/></clipPath>\n";
  }
  s += "</defs>\n";
}

std::string epochs_summary(const std::vector<const kostrel::coefficients*>& rows,
                           std::span<const kostrel::coefficients> all) {
  if (rows.empty()) return "no epochs";
  // The count is of the rows given, while the ends come from the sorted rows drawn: 0 to 1900 by 5
  // gives "381 epochs" even if fewer points are drawn.
  std::string n = std::to_string(all.size()) + (all.size() == 1 ? " epoch" : " epochs");
  char span[96];
  if (rows.front()->epoch == rows.back()->epoch)
    std::snprintf(span, sizeof span, "%g AD", rows.front()->epoch);
  else
    std::snprintf(span, sizeof span, "%g\xe2\x80\x93%g AD", rows.front()->epoch, rows.back()->epoch);
  return n + ", " + span;
}

// Top right: a line for the value, a shaded box for the band.
void draw_legend(std::string& s) {
  double x = page_width - right_margin - 190, y = 52;
  line(s, x, y - 4.5, x + 24, y - 4.5, line_colour, 1.6);
  text(s, x + 30, y, 13, "start", "value");
  s += "<rect x=\"" + num(x + 80) + "\" y=\"" + num(y - 11) + "\" width=\"24\" height=\"12\" fill=\"" +
       band_colour + "\" fill-opacity=\"0.55\"/>\n";
  text(s, x + 110, y, 13, "start", "95% band");
}

void draw_titles(std::string& s, std::string_view table_name, const std::string& summary) {
  text(s, page_width / 2, 28, 20, "middle", "KOSTREL.J-41 Gauss coefficients and their 95% bands",
       " font-weight=\"bold\"");
  text(s, page_width / 2, 52, 14, "middle",
       "table " + escaped(table_name) + " \xc2\xb7 " + escaped(summary));
  double y = title_height + 3 * row_height + bottom_label - 14;
  text(s, left_label + tick_gutter + (page_width - left_label - tick_gutter - right_margin) / 2, y, 15,
       "middle", "epoch (years AD)");
  double mid = title_height + 1.5 * row_height;
  // The rotation turns about the label's own anchor, so its x and y are repeated inside rotate and
  // must change together.
  s += "<text x=\"16\" y=\"" + num(mid) + "\" font-size=\"15\" text-anchor=\"middle\" transform=\"rotate(-90 16 " +
       num(mid) + ")\">coefficient (nT)</text>\n";
}

}  // namespace

std::string render_plot(std::span<const kostrel::coefficients> rows, std::string_view table_name) {
  std::vector<const kostrel::coefficients*> drawn = drawn_rows(rows);
  axis ax = epoch_axis(drawn);
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(page_width) + "\" height=\"" +
       num(page_height) + "\" viewBox=\"0 0 " + num(page_width) + " " + num(page_height) + "\">\n";
  s += "<title>KOSTREL.J-41 Gauss coefficients, table " + escaped(table_name) + "</title>\n";
  append_clip_paths(s);
  // SVG paints in document order, so the background has to come before the drawings.
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  // The function text sets no font family or colour; labels inherit both from this group.
  s += std::string("<g font-family=\"") + font + "\" fill=\"" + ink + "\">\n";
  draw_titles(s, table_name, epochs_summary(drawn, rows));
  draw_legend(s);
  for (std::size_t i = 0; i < kostrel::coefficient_count; ++i) draw_panel(s, i, drawn, ax);
  s += "</g>\n</svg>\n";
  return s;
}

}  // namespace series
