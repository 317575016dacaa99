// lay_out: the figure as drawing operations, in design units (the figure
// is 1000 wide, its height the page's share) scaled to the page at the end.
#include <kostrel/text.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figure/axis_ticks.h"
#include "figure/figure.h"
#include "figure/text_width.h"

namespace kostrel::figure {

namespace {

// y grows downwards. The margins and the text are fixed; the frames share
// what the page has beyond them.
constexpr double design_width = 1000;
constexpr double title_height = 66;  // the figure's title and subtitle
constexpr double left_label = 34;    // the upright "coefficient (nT)" of the grid
constexpr double right_margin = 16;
constexpr double bottom_label = 44;  // the "epoch (years AD)" of the grid
constexpr double panel_title = 28;   // above each frame
constexpr double tick_gutter = 62;   // left of each frame: the value labels
constexpr double below_frame = 26;   // the epoch labels
constexpr double row_gap = 8;
constexpr double column_gap = 20;
constexpr double tick_size = 14;
constexpr double label_gap = 6;       // at least between two epoch labels
constexpr double legend_width = 190;  // top right

constexpr colour ink{0x22, 0x22, 0x22, 1};
constexpr colour line_colour{0x1f, 0x4e, 0x96, 1};
constexpr colour band_colour{0x8f, 0xb3, 0xe6, 0.55};
constexpr colour grid_colour{0xe3, 0xe3, 0xe3, 1};

struct grid {
  double width, height;
  double cell_width, frame_width, frame_height, row_height;
  grid(double w, double h)
      : width(w),
        height(h),
        cell_width((w - left_label - right_margin) / 3),
        frame_width(cell_width - tick_gutter - column_gap),
        frame_height((h - title_height - bottom_label) / 3 - panel_title - below_frame - row_gap),
        row_height(panel_title + frame_height + below_frame + row_gap) {}
};

struct frame {
  double x, y, w, h;  // the plot area
  axis ax, ay;
  double px(double t) const { return x + (t - ax.lo) / (ax.hi - ax.lo) * w; }
  double py(double v) const { return y + h - (v - ay.lo) / (ay.hi - ay.lo) * h; }
};

// ------------------------------------------------------------- items

class drawing {
 public:
  explicit drawing(std::vector<item>& items) : items_(items) {}

  void line(point a, point b, colour c, double width) {
    path p;
    p.steps = {{path_step::kind::move, a}, {path_step::kind::line, b}};
    p.stroked = true;
    p.stroke = c;
    p.stroke_width = width;
    items_.emplace_back(std::move(p));
  }
  void rectangle(point corner, double w, double h, const colour* fill, const colour* stroke) {
    path p;
    p.steps = {{path_step::kind::move, corner},
               {path_step::kind::line, {corner.x + w, corner.y}},
               {path_step::kind::line, {corner.x + w, corner.y + h}},
               {path_step::kind::line, {corner.x, corner.y + h}},
               {path_step::kind::close, corner}};
    if (fill) p.filled = true, p.fill = *fill;
    if (stroke) p.stroked = true, p.stroke = *stroke;
    items_.emplace_back(std::move(p));
  }
  void write(point at, double size, anchor where, std::string body, font_style style = font_style::plain) {
    text t;
    t.at = at;
    t.body = std::move(body);
    t.size = size;
    t.where = where;
    t.style = style;
    t.ink = ink;
    items_.emplace_back(std::move(t));
  }
  void add(item i) { items_.push_back(std::move(i)); }

 private:
  std::vector<item>& items_;
};

// ------------------------------------------------------------- data

// The epochs to draw: in time order, at most max_points (and the last).
std::vector<const kostrel::coefficients*> drawn_rows(std::span<const kostrel::coefficients> rows) {
  std::vector<const kostrel::coefficients*> all;
  all.reserve(rows.size());
  for (const kostrel::coefficients& c : rows) all.push_back(&c);
  std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->epoch < b->epoch; });
  if (all.size() <= max_points) return all;
  std::size_t k = (all.size() + max_points - 1) / max_points;
  std::vector<const kostrel::coefficients*> some;
  for (std::size_t i = 0; i < all.size(); i += k) some.push_back(all[i]);
  if (some.back() != all.back()) some.push_back(all.back());
  return some;
}

double label_width(const std::string& label) { return estimated_width(label, tick_size, font_style::plain); }

// Markers keep off the frame by a margin of this share of the data's span
// at each end, on both axes (as matplotlib's default margins do).
constexpr double marker_margin = 0.05;

// The epoch axis with as many ticks as fit without the labels touching:
// fewer ticks, a wider step, until each label has room. Markers get a
// margin of `pad` of the span at each end.
axis epoch_axis(const std::vector<const kostrel::coefficients*>& rows, double frame_width, double pad = 0) {
  double lo = rows.empty() ? kostrel::first_epoch : rows.front()->epoch;
  double hi = rows.empty() ? kostrel::last_epoch : rows.back()->epoch;
  const double margin = (hi - lo) * pad;
  lo -= margin;
  hi += margin;
  for (int max_ticks = 6;; --max_ticks) {
    axis a = nice_axis(lo, hi, max_ticks, fit::data);
    double room = a.step / (a.hi - a.lo) * frame_width - 2 * label_gap;
    bool fits = true;
    for (double t : a.ticks) fits = fits && label_width(year_label(t, a)) <= room;
    if (fits || max_ticks == 2) return a;
  }
}

// The values' axis: from tick to tick around the values and their errors,
// with a margin of `pad` of their span at each end first.
axis value_axis(const std::vector<const kostrel::coefficients*>& rows, std::size_t i, double pad) {
  if (rows.empty()) return nice_axis(0, 1, 6, fit::ticks);
  double lo = rows.front()->values[i] - rows.front()->errors[i], hi = lo;
  for (auto* c : rows) {
    lo = std::min(lo, c->values[i] - c->errors[i]);
    hi = std::max(hi, c->values[i] + c->errors[i]);
  }
  if (pad > 0 && std::isfinite(hi - lo)) {
    const double margin = (hi - lo) * pad;
    lo -= margin;
    hi += margin;
  }
  return nice_axis(lo, hi, 6, fit::ticks);
}

// ------------------------------------------------------------- the panels

struct epoch_label {
  double x;
  std::string body;
  double half_width() const { return label_width(body) / 2; }
};

// The epoch labels under a frame: the ticks', round years; under a line,
// which ends on the last epoch, that epoch's own exact text too where it is
// not a tick, and a tick label that would touch it, or repeat a label
// already there, gives way.
std::vector<epoch_label> epoch_labels(const frame& f, const std::vector<const kostrel::coefficients*>& rows,
                                      bool markers) {
  std::vector<epoch_label> ticks;
  for (double t : f.ax.ticks) ticks.push_back({f.px(t), year_label(t, f.ax)});
  if (rows.empty() || markers) return ticks;
  const double last = rows.back()->epoch;
  std::vector<epoch_label> labels;
  bool last_is_tick = std::find(f.ax.ticks.begin(), f.ax.ticks.end(), last) != f.ax.ticks.end();
  if (!last_is_tick) labels.push_back({f.px(last), exact_label(last)});
  for (const epoch_label& t : ticks) {
    bool clear = true;
    for (const epoch_label& l : labels)
      clear =
          clear && t.body != l.body && std::abs(t.x - l.x) >= t.half_width() + l.half_width() + label_gap / 2;
    if (clear) labels.push_back(t);
  }
  return labels;
}

void lay_out_axes(drawing& d, const frame& f, const std::vector<const kostrel::coefficients*>& rows,
                  bool markers) {
  for (double t : f.ax.ticks) d.line({f.px(t), f.y}, {f.px(t), f.y + f.h}, grid_colour, 1);
  for (double v : f.ay.ticks) d.line({f.x, f.py(v)}, {f.x + f.w, f.py(v)}, grid_colour, 1);
  for (const epoch_label& l : epoch_labels(f, rows, markers)) {
    d.line({l.x, f.y + f.h}, {l.x, f.y + f.h + 5}, ink, 1);
    d.write({l.x, f.y + f.h + 20}, tick_size, anchor::middle, l.body);
  }
  for (double v : f.ay.ticks) {
    d.line({f.x - 5, f.py(v)}, {f.x, f.py(v)}, ink, 1);
    d.write({f.x - 8, f.py(v) + 5}, tick_size, anchor::end, tick_label(v, f.ay));
  }
}

// Each epoch as a marker with its 95% error bar (capped where there are
// few enough to show the caps).
void lay_out_markers(drawing& d, const frame& f, const std::vector<const kostrel::coefficients*>& rows,
                     std::size_t i) {
  const bool few = rows.size() <= 100;
  const double radius = few ? 3 : 2, cap = few ? 4 : 0;
  for (auto* c : rows) {
    double x = f.px(c->epoch), lo = f.py(c->values[i] - c->errors[i]), hi = f.py(c->values[i] + c->errors[i]);
    path bar;
    bar.steps = {{path_step::kind::move, {x, lo}}, {path_step::kind::line, {x, hi}}};
    if (cap > 0) {
      bar.steps.push_back({path_step::kind::move, {x - cap, lo}});
      bar.steps.push_back({path_step::kind::line, {x + cap, lo}});
      bar.steps.push_back({path_step::kind::move, {x - cap, hi}});
      bar.steps.push_back({path_step::kind::line, {x + cap, hi}});
    }
    bar.stroked = true;
    bar.stroke = line_colour;
    bar.stroke_width = 1.2;
    d.add(std::move(bar));
  }
  for (auto* c : rows) d.add(circle{{f.px(c->epoch), f.py(c->values[i])}, radius, line_colour});
}

// The value as a line over the epochs, its 95% band shaded under it.
void lay_out_line(drawing& d, const frame& f, const std::vector<const kostrel::coefficients*>& rows,
                  std::size_t i) {
  path band;
  for (auto* c : rows)
    band.steps.push_back({band.steps.empty() ? path_step::kind::move : path_step::kind::line,
                          {f.px(c->epoch), f.py(c->values[i] + c->errors[i])}});
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    band.steps.push_back(
        {path_step::kind::line, {f.px((*it)->epoch), f.py((*it)->values[i] - (*it)->errors[i])}});
  band.steps.push_back({path_step::kind::close, band.steps.front().to});
  band.filled = true;
  band.fill = band_colour;
  d.add(std::move(band));
  path value;
  for (auto* c : rows)
    value.steps.push_back({value.steps.empty() ? path_step::kind::move : path_step::kind::line,
                           {f.px(c->epoch), f.py(c->values[i])}});
  value.stroked = true;
  value.stroke = line_colour;
  value.stroke_width = 1.6;
  value.round_joins = true;
  d.add(std::move(value));
}

// "g10" as an italic g with the degree 1 below and the order 0 above.
void lay_out_panel_title(drawing& d, point at, std::string_view name) {
  d.write(at, 19, anchor::start, std::string(1, name[0]), font_style::italic);
  d.write({at.x + 11, at.y + 5}, 13, anchor::start, std::string(1, name[1]));
  d.write({at.x + 11, at.y - 8}, 13, anchor::start, std::string(1, name[2]));
}

void lay_out_panel(drawing& d, const grid& g, std::size_t i,
                   const std::vector<const kostrel::coefficients*>& rows, const axis& ax, bool markers) {
  std::size_t row = i / 3, column = i % 3;
  frame f{left_label + static_cast<double>(column) * g.cell_width + tick_gutter,
          title_height + static_cast<double>(row) * g.row_height + panel_title,
          g.frame_width,
          g.frame_height,
          ax,
          value_axis(rows, i, markers ? marker_margin : 0)};
  lay_out_panel_title(d, {f.x, f.y - 9}, kostrel::coefficient_names[i]);
  lay_out_axes(d, f, rows, markers);
  if (!rows.empty()) {
    d.add(clip_begin{{f.x, f.y}, f.w, f.h});
    if (markers)
      lay_out_markers(d, f, rows, i);
    else
      lay_out_line(d, f, rows, i);
    d.add(clip_end{});
  }
  d.rectangle({f.x, f.y}, f.w, f.h, nullptr, &ink);
}

// ------------------------------------------------------------- the titles

std::string epochs_summary(const std::vector<const kostrel::coefficients*>& rows,
                           std::span<const kostrel::coefficients> all) {
  if (rows.empty()) return "no epochs";
  std::string text = std::to_string(all.size()) + (all.size() == 1 ? " epoch, " : " epochs, ");
  kostrel::append_shortest(text, rows.front()->epoch);
  if (rows.back()->epoch != rows.front()->epoch) {
    text += "\xe2\x80\x93";  // U+2013
    kostrel::append_shortest(text, rows.back()->epoch);
  }
  return text + " AD";
}

// Top right: the value's line and the band's box, or a marker with its
// error bar.
void lay_out_legend(drawing& d, const grid& g, bool markers) {
  double x = g.width - right_margin - legend_width, y = 52;
  if (markers) {
    path bar;
    bar.steps = {{path_step::kind::move, {x + 12, y - 12}}, {path_step::kind::line, {x + 12, y + 3}}};
    bar.stroked = true;
    bar.stroke = line_colour;
    bar.stroke_width = 1.2;
    d.add(std::move(bar));
    d.add(circle{{x + 12, y - 4.5}, 3, line_colour});
    d.write({x + 30, y}, 13, anchor::start, "value, 95% error bar");
    return;
  }
  d.line({x, y - 4.5}, {x + 24, y - 4.5}, line_colour, 1.6);
  d.write({x + 30, y}, 13, anchor::start, "value");
  d.rectangle({x + 80, y - 11}, 24, 12, &band_colour, nullptr);
  d.write({x + 110, y}, 13, anchor::start, "95% band");
}

// The split of a title into two lines whose longer is the shortest: at a
// space (dropped) where that gives lines that fit `room` at `size`, else
// between any two characters.
struct split {
  std::string first, second;
  double widest;  // at size 1
};

split two_lines(const std::string& title, bool at_spaces) {
  split best{title, "", estimated_width(title, 1, font_style::bold)};
  for (std::size_t i = 1; i < title.size(); ++i) {
    bool boundary = (static_cast<unsigned char>(title[i]) & 0xc0) != 0x80;
    if (!boundary || (at_spaces && title[i] != ' ')) continue;
    std::string first = title.substr(0, i), second = title.substr(at_spaces ? i + 1 : i);
    double w =
        std::max(estimated_width(first, 1, font_style::bold), estimated_width(second, 1, font_style::bold));
    if (w < best.widest) best = {first, second, w};
  }
  return best;
}

// Too long for two lines: the first as full as it can be (up to its last
// space, where it has one), the second all the rest, to be cut. The first
// line's width grows a character at a time, summed as estimated_width
// sums it.
split filled_first_line(const std::string& title, double size, double room) {
  std::size_t end = 0;
  double ems = 0;
  for (std::size_t n = 1; end < title.size(); end += n) {
    n = 1;
    while (end + n < title.size() && (static_cast<unsigned char>(title[end + n]) & 0xc0) == 0x80) ++n;
    ems += estimated_width(std::string_view(title).substr(end, n), 1, font_style::bold);
    if (ems * size > room) break;
  }
  std::size_t space = title.rfind(' ', end);
  std::size_t cut = space != std::string::npos && space > 0 && space <= end ? space : end;
  return {title.substr(0, cut), title.substr(cut < title.size() && title[cut] == ' ' ? cut + 1 : cut),
          room / size};
}

// Each split costs the title's length: a title wider than two full lines
// and a space at `size` (whose every split, even at a space that it drops,
// has a line over `room`) goes straight to the filled first line, so that
// the time grows with the title's length, not its square. `at_one`: the
// title's width at size 1.
split two_line_split(const std::string& title, double at_one, double size, double room) {
  if ((at_one - 1) * size > 2 * room * (1 + 1e-6)) return filled_first_line(title, size, room);
  split at_spaces = two_lines(title, true);
  if (at_spaces.widest * size <= room) return at_spaces;
  split anywhere = two_lines(title, false);
  return anywhere.widest * size <= room ? anywhere : filled_first_line(title, size, room);
}

// The title at 20 units where it fits the page's width, else smaller down
// to 14, else on two lines from 14 down to 10, and the rest cut with "…".
void lay_out_title(drawing& d, const grid& g, const std::string& title) {
  constexpr double normal = 20, least_one_line = 14, least_two_lines = 10;
  const double room = g.width - 2 * right_margin, middle = g.width / 2;
  const double at_one = estimated_width(title, 1, font_style::bold);
  if (at_one * normal <= room) return d.write({middle, 28}, normal, anchor::middle, title, font_style::bold);
  if (at_one * least_one_line <= room)
    return d.write({middle, 28}, room / at_one, anchor::middle, title, font_style::bold);
  split lines = two_line_split(title, at_one, least_two_lines, room);
  double size = std::clamp(room / lines.widest, least_two_lines, least_one_line);
  d.write({middle, 18}, size, anchor::middle, cut_to_width(lines.first, size, font_style::bold, room),
          font_style::bold);
  d.write({middle, 36}, size, anchor::middle, cut_to_width(lines.second, size, font_style::bold, room),
          font_style::bold);
}

// The subtitle between the page's left edge and the legend, centred: at
// 14 units where it fits, else smaller down to 10, and the rest cut.
void lay_out_subtitle(drawing& d, const grid& g, const std::string& subtitle) {
  constexpr double normal = 14, least = 10;
  const double middle = g.width / 2;
  const double room = 2 * (g.width - right_margin - legend_width - 20 - middle);
  double size = std::clamp(room / estimated_width(subtitle, 1, font_style::plain), least, normal);
  d.write({middle, 52}, size, anchor::middle, cut_to_width(subtitle, size, font_style::plain, room));
}

void lay_out_axis_names(drawing& d, const grid& g) {
  d.write({left_label + tick_gutter + (g.width - left_label - tick_gutter - right_margin) / 2, g.height - 14},
          15, anchor::middle, "epoch (years AD)");
  text upright;
  upright.at = {16, title_height + 1.5 * g.row_height};
  upright.body = "coefficient (nT)";
  upright.size = 15;
  upright.where = anchor::middle;
  upright.ink = ink;
  upright.upright = true;
  d.add(std::move(upright));
}

// ------------------------------------------------------------- to the page

// Every coordinate of the page is a finite number within ±10^7 units
// (a table of absurd values puts points far outside: the frames clip them).
double on_page(double v) {
  constexpr double far = 1e7;
  return v != v ? 0 : std::clamp(v, -far, far);
}

point scaled(point p, double s) { return {on_page(p.x * s), on_page(p.y * s)}; }

void scale_items(std::vector<item>& items, double s) {
  for (item& i : items) {
    if (auto* p = std::get_if<path>(&i)) {
      for (path_step& step : p->steps) step.to = scaled(step.to, s);
      p->stroke_width *= s;
    } else if (auto* c = std::get_if<circle>(&i)) {
      c->centre = scaled(c->centre, s);
      c->radius *= s;
    } else if (auto* t = std::get_if<text>(&i)) {
      t->at = scaled(t->at, s);
      t->size *= s;
    } else if (auto* b = std::get_if<clip_begin>(&i)) {
      b->corner = scaled(b->corner, s);
      b->width *= s;
      b->height *= s;
    }
  }
}

}  // namespace

layout lay_out(const series& s) {
  layout l;
  l.width = s.width;
  l.height = s.height;
  const double scale = s.width / design_width;
  const grid g(design_width, s.height / scale);
  std::vector<const kostrel::coefficients*> rows = drawn_rows(s.rows);
  axis ax = epoch_axis(rows, g.frame_width);
  const bool markers = s.samples || rows.size() < 2 || ax.widened;
  if (markers && !ax.widened) ax = epoch_axis(rows, g.frame_width, marker_margin);
  drawing d(l.items);
  // The default title says what is drawn: error bars or bands.
  std::string title = !s.title.empty() ? shown_in_figure(s.title)
                      : markers        ? std::string("KOSTREL.J-41 Gauss coefficients and their 95% error bars")
                                       : std::string("KOSTREL.J-41 Gauss coefficients and their 95% bands");
  lay_out_title(d, g, title);
  lay_out_subtitle(d, g,
                   std::string(s.demonstration ? "demonstration table " : "table ") +
                       shown_in_figure(s.table_name) + " \xc2\xb7 " + epochs_summary(rows, s.rows));
  lay_out_legend(d, g, markers);
  lay_out_axis_names(d, g);
  for (std::size_t i = 0; i < kostrel::coefficient_count; ++i) lay_out_panel(d, g, i, rows, ax, markers);
  scale_items(l.items, scale);
  return l;
}

}  // namespace kostrel::figure
