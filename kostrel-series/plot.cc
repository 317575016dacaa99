// The figure's layout drawn through cairo: SVG, PDF and PNG. Text is
// placed at its anchor by cairo's own measure of it; everything else is
// the layout's as it is.
//
// The fonts are DejaVu Sans, Bold and Oblique from the files found when
// the program was built (KOSTREL_FONT_DIR), in a font configuration of
// their own: fontconfig scans no font directory and reads or writes no
// cache, so it has nothing to say on standard error (an unwritable or
// full cache directory would make it print there), and the figure has the
// same fonts whatever the system's configuration. Where those files are
// gone, the system's configuration is used.
#include "plot.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <kostrel/text.h>

#include <cmath>
#include <memory>
#include <string>

#include "series/series_errors.h"

namespace kostrel::series_tool {

using namespace kostrel::series;

namespace {

namespace fig = kostrel::figure;

void set(cairo_t* cr, const fig::colour& c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.opacity);
}

void draw(cairo_t* cr, const fig::path& p) {
  cairo_new_path(cr);
  for (const fig::path_step& s : p.steps) {
    if (s.what == fig::path_step::kind::move) cairo_move_to(cr, s.to.x, s.to.y);
    if (s.what == fig::path_step::kind::line) cairo_line_to(cr, s.to.x, s.to.y);
    if (s.what == fig::path_step::kind::close) cairo_close_path(cr);
  }
  if (p.filled) {
    set(cr, p.fill);
    p.stroked ? cairo_fill_preserve(cr) : cairo_fill(cr);
  }
  if (p.stroked) {
    set(cr, p.stroke);
    cairo_set_line_width(cr, p.stroke_width);
    cairo_set_line_join(cr, p.round_joins ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

void draw(cairo_t* cr, const fig::circle& c) {
  cairo_new_path(cr);
  cairo_arc(cr, c.centre.x, c.centre.y, c.radius, 0, 2 * M_PI);
  set(cr, c.fill);
  cairo_fill(cr);
}

void draw(cairo_t* cr, const fig::text& t) {
  const std::string family(fig::font_family);
  cairo_select_font_face(
      cr, family.c_str(),
      t.style == fig::font_style::italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
      t.style == fig::font_style::bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, t.size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, t.body.c_str(), &e);
  double dx = t.where == fig::anchor::start    ? 0
              : t.where == fig::anchor::middle ? -e.x_advance / 2
                                               : -e.x_advance;
  cairo_save(cr);
  cairo_translate(cr, t.at.x, t.at.y);
  if (t.upright) cairo_rotate(cr, -M_PI / 2);
  set(cr, t.ink);
  cairo_move_to(cr, dx, 0);
  cairo_show_text(cr, t.body.c_str());
  cairo_restore(cr);
}

void draw(cairo_t* cr, const fig::layout& l) {
  set(cr, l.background);
  cairo_paint(cr);
  for (const fig::item& i : l.items) {
    if (auto* p = std::get_if<fig::path>(&i)) {
      draw(cr, *p);
    } else if (auto* c = std::get_if<fig::circle>(&i)) {
      draw(cr, *c);
    } else if (auto* t = std::get_if<fig::text>(&i)) {
      draw(cr, *t);
    } else if (auto* b = std::get_if<fig::clip_begin>(&i)) {
      cairo_save(cr);
      cairo_rectangle(cr, b->corner.x, b->corner.y, b->width, b->height);
      cairo_clip(cr);
    } else {
      cairo_restore(cr);
    }
  }
}

constexpr const char* font_files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf"};

void use_own_fonts() {
#ifdef KOSTREL_FONT_DIR
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return;
  bool all = true;
  for (const char* file : font_files) {
    std::string name = std::string(KOSTREL_FONT_DIR) + "/" + file;
    all = all && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(name.c_str()));
  }
  if (all) FcConfigSetCurrent(config);  // which holds it from now on
  FcConfigDestroy(config);
#endif
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw run_failure(std::string("plot: ") + cairo_status_to_string(status));
}

}  // namespace

void release_plot_caches() noexcept {
  cairo_debug_reset_static_data();
  FcFini();
}

std::string cairo_document(const kostrel::figure::layout& l, plot_format format) {
  use_own_fonts();
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  switch (format) {
    case plot_format::svg:
      surface = cairo_svg_surface_create_for_stream(append_bytes, &bytes, l.width, l.height);
      break;
    case plot_format::pdf:
      surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, l.width, l.height);
      break;
    case plot_format::png:
      surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(l.width)),
                                           static_cast<int>(std::lround(l.height)));
      break;
  }
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(surface, cairo_surface_destroy);
  check(cairo_surface_status(surface));
  {
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface), cairo_destroy);
    draw(cr.get(), l);
    check(cairo_status(cr.get()));
  }
  if (format == plot_format::png) check(cairo_surface_write_to_png_stream(surface, append_bytes, &bytes));
  cairo_surface_finish(surface);
  check(cairo_surface_status(surface));
  return bytes;
}

}  // namespace kostrel::series_tool
