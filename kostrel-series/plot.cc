#include "plot.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "axis_ticks.h"
#include "series_errors.h"
#include <kostrel/text.h>

namespace kostrel::series {

namespace {

// ------------------------------------------------------------- layout

// In page units (points or pixels); y grows downwards. The margins and the
// text are fixed; the frames share what the page has beyond them.
constexpr double title_height = 66;   // the figure's title and subtitle
constexpr double left_label = 34;     // the rotated "nT" label of the grid
constexpr double right_margin = 16;
constexpr double bottom_label = 44;   // the "years AD" label of the grid
constexpr double panel_title = 28;    // above each frame
constexpr double tick_gutter = 62;    // left of each frame: y tick labels
constexpr double below_frame = 26;    // x tick labels
constexpr double row_gap = 8;
constexpr double column_gap = 20;
constexpr double tick_size = 14;
constexpr const char* font = "DejaVu Sans";

struct layout {
  double width, height;
  double cell_width, frame_width, frame_height, row_height;
  explicit layout(double w, double h)
      : width(w), height(h),
        cell_width((w - left_label - right_margin) / 3),
        frame_width(cell_width - tick_gutter - column_gap),
        frame_height((h - title_height - bottom_label) / 3 - panel_title - below_frame - row_gap),
        row_height(panel_title + frame_height + below_frame + row_gap) {}
};

struct colour {
  double r, g, b;
};
constexpr colour ink = {0x22 / 255.0, 0x22 / 255.0, 0x22 / 255.0};
constexpr colour line_colour = {0x1f / 255.0, 0x4e / 255.0, 0x96 / 255.0};
constexpr colour band_colour = {0x8f / 255.0, 0xb3 / 255.0, 0xe6 / 255.0};
constexpr colour grid_colour = {0xe3 / 255.0, 0xe3 / 255.0, 0xe3 / 255.0};
constexpr double band_alpha = 0.55;

struct frame {
  double x, y, w, h;  // the plot area
  axis ax, ay;
  double px(double t) const { return x + (t - ax.lo) / (ax.hi - ax.lo) * w; }
  double py(double v) const { return y + h - (v - ay.lo) / (ay.hi - ay.lo) * h; }
};

// ------------------------------------------------------------- drawing primitives

using cairo_ptr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void set(cairo_t* cr, colour c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

enum class anchor { start, middle, end };
enum class face { plain, italic, bold };

double text_width(cairo_t* cr, const std::string& body, double size, face f) {
  cairo_select_font_face(cr, font, f == face::italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         f == face::bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, body.c_str(), &e);
  return e.x_advance;
}

// `body` is UTF-8 (kostrel::valid_utf8 where it came from outside).
void text(cairo_t* cr, double x, double y, double size, anchor a, const std::string& body, face f = face::plain,
          colour c = ink) {
  double w = text_width(cr, body, size, f);
  double dx = a == anchor::start ? 0 : a == anchor::middle ? -w / 2 : -w;
  set(cr, c);
  cairo_move_to(cr, x + dx, y);
  cairo_show_text(cr, body.c_str());
}

void line(cairo_t* cr, double x1, double y1, double x2, double y2, colour c, double width) {
  set(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

// ------------------------------------------------------------- data

// The epochs to draw: in time order, at most plot_points (and the last).
std::vector<const kostrel::coefficients*> drawn_rows(std::span<const kostrel::coefficients> rows) {
  std::vector<const kostrel::coefficients*> all;
  for (const kostrel::coefficients& c : rows) all.push_back(&c);
  std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->epoch < b->epoch; });
  if (all.size() <= plot_points) return all;
  std::size_t k = (all.size() + plot_points - 1) / plot_points;
  std::vector<const kostrel::coefficients*> some;
  for (std::size_t i = 0; i < all.size(); i += k) some.push_back(all[i]);
  if (some.back() != all.back()) some.push_back(all.back());
  return some;
}

// The epoch axis with as many ticks as fit without the labels touching:
// fewer ticks, a wider step, until each label has room.
axis epoch_axis(cairo_t* cr, const std::vector<const kostrel::coefficients*>& rows, double frame_width) {
  double lo = rows.empty() ? kostrel::first_epoch : rows.front()->epoch;
  double hi = rows.empty() ? kostrel::last_epoch : rows.back()->epoch;
  for (int max_ticks = 6;; --max_ticks) {
    axis a = nice_axis(lo, hi, max_ticks, fit::data);
    double room = a.step / (a.hi - a.lo) * frame_width - 12;
    bool fits = true;
    for (double t : a.ticks) fits = fits && text_width(cr, tick_label(t, a), tick_size, face::plain) <= room;
    if (fits || max_ticks == 2) return a;
  }
}

axis value_axis(const std::vector<const kostrel::coefficients*>& rows, std::size_t i) {
  if (rows.empty()) return nice_axis(0, 1, 6, fit::ticks);
  double lo = rows.front()->values[i] - rows.front()->errors[i], hi = lo;
  for (auto* c : rows) {
    lo = std::min(lo, c->values[i] - c->errors[i]);
    hi = std::max(hi, c->values[i] + c->errors[i]);
  }
  return nice_axis(lo, hi, 6, fit::ticks);
}

// The label of the last epoch, where it is not a tick: "1900" beside the
// ticks' own. The last tick's label gives way where the two would touch.
void draw_last_epoch_label(cairo_t* cr, const frame& f, double last) {
  if (f.ax.ticks.empty() || f.ax.ticks.back() == last || f.ax.ticks.size() < 2) return;
  std::string label = tick_label(last, f.ax);
  line(cr, f.px(last), f.y + f.h, f.px(last), f.y + f.h + 5, ink, 1);
  text(cr, f.px(last), f.y + f.h + 20, tick_size, anchor::middle, label);
}

// ------------------------------------------------------------- the figure

void draw_axes(cairo_t* cr, const frame& f, double last_epoch) {
  double last_room = f.ax.ticks.empty() ? 0 : f.px(last_epoch) - f.px(f.ax.ticks.back());
  std::string last_label = tick_label(last_epoch, f.ax);
  for (std::size_t k = 0; k < f.ax.ticks.size(); ++k) {
    double t = f.ax.ticks[k];
    line(cr, f.px(t), f.y, f.px(t), f.y + f.h, grid_colour, 1);
    line(cr, f.px(t), f.y + f.h, f.px(t), f.y + f.h + 5, ink, 1);
    std::string label = tick_label(t, f.ax);
    bool gives_way = k + 1 == f.ax.ticks.size() && t != last_epoch &&
                     (text_width(cr, label, tick_size, face::plain) + text_width(cr, last_label, tick_size,
                                                                                 face::plain)) / 2 + 6 > last_room;
    if (!gives_way) text(cr, f.px(t), f.y + f.h + 20, tick_size, anchor::middle, label);
  }
  draw_last_epoch_label(cr, f, last_epoch);
  for (double v : f.ay.ticks) {
    line(cr, f.x, f.py(v), f.x + f.w, f.py(v), grid_colour, 1);
    line(cr, f.x - 5, f.py(v), f.x, f.py(v), ink, 1);
    text(cr, f.x - 8, f.py(v) + 5, tick_size, anchor::end, tick_label(v, f.ay));
  }
}

void draw_series(cairo_t* cr, const frame& f, const std::vector<const kostrel::coefficients*>& rows,
                 std::size_t i) {
  if (rows.empty()) return;
  if (rows.size() == 1) {
    const kostrel::coefficients& c = *rows.front();
    double x = f.px(c.epoch);
    line(cr, x, f.py(c.values[i] - c.errors[i]), x, f.py(c.values[i] + c.errors[i]), band_colour, 3);
    set(cr, line_colour);
    cairo_arc(cr, x, f.py(c.values[i]), 3, 0, 2 * M_PI);
    cairo_fill(cr);
    return;
  }
  cairo_new_path(cr);
  for (auto* c : rows) cairo_line_to(cr, f.px(c->epoch), f.py(c->values[i] + c->errors[i]));
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    cairo_line_to(cr, f.px((*it)->epoch), f.py((*it)->values[i] - (*it)->errors[i]));
  cairo_close_path(cr);
  set(cr, band_colour, band_alpha);
  cairo_fill(cr);
  cairo_new_path(cr);
  for (auto* c : rows) cairo_line_to(cr, f.px(c->epoch), f.py(c->values[i]));
  set(cr, line_colour);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// "g10" as an italic g with the degree 1 below and the order 0 above.
void draw_panel_title(cairo_t* cr, double x, double y, std::string_view name) {
  text(cr, x, y, 19, anchor::start, std::string(1, name[0]), face::italic);
  text(cr, x + 11, y + 5, 13, anchor::start, std::string(1, name[1]));
  text(cr, x + 11, y - 8, 13, anchor::start, std::string(1, name[2]));
}

void draw_panel(cairo_t* cr, const layout& l, std::size_t i, const std::vector<const kostrel::coefficients*>& rows,
                const axis& ax) {
  std::size_t row = i / 3, column = i % 3;
  frame f{left_label + static_cast<double>(column) * l.cell_width + tick_gutter,
          title_height + static_cast<double>(row) * l.row_height + panel_title,
          l.frame_width, l.frame_height, ax, value_axis(rows, i)};
  draw_panel_title(cr, f.x, f.y - 9, kostrel::coefficient_names[i]);
  draw_axes(cr, f, rows.empty() ? ax.hi : rows.back()->epoch);
  cairo_save(cr);
  cairo_rectangle(cr, f.x, f.y, f.w, f.h);
  cairo_clip(cr);
  draw_series(cr, f, rows, i);
  cairo_restore(cr);
  set(cr, ink);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, f.x, f.y, f.w, f.h);
  cairo_stroke(cr);
}

std::string epochs_summary(const std::vector<const kostrel::coefficients*>& rows,
                           std::span<const kostrel::coefficients> all) {
  if (rows.empty()) return "no epochs";
  std::string n = std::to_string(all.size()) + (all.size() == 1 ? " epoch" : " epochs");
  char span[96];
  if (rows.front()->epoch == rows.back()->epoch)
    std::snprintf(span, sizeof span, "%g AD", rows.front()->epoch);
  else
    std::snprintf(span, sizeof span, "%g\xe2\x80\x93%g AD", rows.front()->epoch, rows.back()->epoch);
  return n + ", " + span;
}

// Top right: a line for the value, a shaded box for the band.
void draw_legend(cairo_t* cr, const layout& l) {
  double x = l.width - right_margin - 190, y = 52;
  line(cr, x, y - 4.5, x + 24, y - 4.5, line_colour, 1.6);
  text(cr, x + 30, y, 13, anchor::start, "value");
  set(cr, band_colour, band_alpha);
  cairo_rectangle(cr, x + 80, y - 11, 24, 12);
  cairo_fill(cr);
  text(cr, x + 110, y, 13, anchor::start, "95% band");
}

void draw_titles(cairo_t* cr, const layout& l, const std::string& title, std::string_view table_name,
                 const std::string& summary) {
  text(cr, l.width / 2, 28, 20, anchor::middle, title, face::bold);
  text(cr, l.width / 2, 52, 14, anchor::middle,
       "table " + kostrel::valid_utf8(table_name) + " \xc2\xb7 " + summary);
  text(cr, left_label + tick_gutter + (l.width - left_label - tick_gutter - right_margin) / 2, l.height - 14, 15,
       anchor::middle, "epoch (years AD)");
  double mid = title_height + 1.5 * l.row_height;
  cairo_save(cr);
  cairo_translate(cr, 16, mid);
  cairo_rotate(cr, -M_PI / 2);
  text(cr, 0, 0, 15, anchor::middle, "coefficient (nT)");
  cairo_restore(cr);
}

void draw_figure(cairo_t* cr, const layout& l, std::span<const kostrel::coefficients> rows,
                 std::string_view table_name, const plot_style& style) {
  std::vector<const kostrel::coefficients*> drawn = drawn_rows(rows);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  axis ax = epoch_axis(cr, drawn, l.frame_width);
  std::string title = style.title ? kostrel::valid_utf8(*style.title)
                                  : std::string("KOSTREL.J-41 Gauss coefficients and their 95% bands");
  draw_titles(cr, l, title, table_name, epochs_summary(drawn, rows));
  draw_legend(cr, l);
  for (std::size_t i = 0; i < kostrel::coefficient_count; ++i) draw_panel(cr, l, i, drawn, ax);
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) throw run_failure(std::string("plot: ") + cairo_status_to_string(status));
}

}  // namespace

void release_plot_caches() noexcept {
  cairo_debug_reset_static_data();
  FcFini();
}

std::string render_plot(std::span<const kostrel::coefficients> rows, std::string_view table_name,
                        const plot_style& style) {
  const plot_size page = size_of(style);
  // Drawn 1000 units wide, scaled to the page.
  const double scale = page.width / default_plot_width;
  layout l(default_plot_width, page.height / scale);
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  switch (style.format) {
    case plot_format::svg:
      surface = cairo_svg_surface_create_for_stream(append_bytes, &bytes, page.width, page.height);
      break;
    case plot_format::pdf:
      surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, page.width, page.height);
      break;
    case plot_format::png:
      surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page.width)),
                                           static_cast<int>(std::lround(page.height)));
      break;
  }
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(surface, cairo_surface_destroy);
  check(cairo_surface_status(surface));
  {
    cairo_ptr cr(cairo_create(surface), cairo_destroy);
    cairo_scale(cr.get(), scale, scale);
    draw_figure(cr.get(), l, rows, table_name, style);
    check(cairo_status(cr.get()));
  }
  if (style.format == plot_format::png) check(cairo_surface_write_to_png_stream(surface, append_bytes, &bytes));
  cairo_surface_finish(surface);
  check(cairo_surface_status(surface));
  return bytes;
}

}  // namespace kostrel::series
