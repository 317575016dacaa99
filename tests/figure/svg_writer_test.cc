// The SVG writer: every kind of item, written as literally expected, with
// numbers rounded to hundredths by integer arithmetic.
#include "figure/svg_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace kostrel::figure {
namespace {

// Compares the whole document as one string, so a change in the order of attributes, a space or a
// line break fails here too.
TEST(SvgWriter, EachItemAsExpected) {
  layout l;
  l.width = 100.5;
  l.height = 75;
  path p;
  // 2.004 becomes 2, and -3.125, a tie between hundredths, becomes -3.13, away from zero. The
  // point of the close step is not written.
  p.steps = {{path_step::kind::move, {1, 2.004}},
             {path_step::kind::line, {-3.125, 4.5}},
             {path_step::kind::close, {1, 2}}};
  p.filled = true;
  // An alpha below 1 adds fill-opacity; the inks with alpha 1 get no opacity attribute.
  p.fill = {0x8f, 0xb3, 0xe6, 0.55};
  p.stroked = true;
  p.stroke = {0, 0, 0, 1};
  p.stroke_width = 1.6;
  p.round_joins = true;
  text t;
  t.at = {10, 20};
  t.body =
      "a & <b> \"c\" \xe2\x88\x92"
      "1";
  t.size = 14.25;
  t.where = anchor::middle;
  t.style = font_style::bold;
  t.ink = {0x22, 0x22, 0x22, 1};
  // Copied once t is filled in, so both share place, size and ink; upright turns the text by -90
  // degrees about its own anchor at 10, 20.
  text up = t;
  up.body = "nT";
  up.where = anchor::end;
  up.style = font_style::italic;
  up.upright = true;
  // The order here is the order of writing: the path and the circle fall inside the clip's group,
  // the texts come after it has been closed.
  l.items = {clip_begin{{5, 6}, 70.5, 40}, p, circle{{7, 8}, 3, {0x1f, 0x4e, 0x96, 1}}, clip_end{}, t, up};
  EXPECT_EQ(
      svg_document(l),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100.5pt\" height=\"75pt\" viewBox=\"0 0 100.5 75\" "
      "font-family=\"DejaVu Sans, sans-serif\" xml:space=\"preserve\">\n"
      "<rect width=\"100.5\" height=\"75\" fill=\"#ffffff\"/>\n"
      "<clipPath id=\"clip1\"><rect x=\"5\" y=\"6\" width=\"70.5\" height=\"40\"/></clipPath>\n"
      "<g clip-path=\"url(#clip1)\">\n"
      "<path d=\"M1 2L-3.13 4.5Z\" fill=\"#8fb3e6\" fill-opacity=\"0.55\" stroke=\"#000000\" "
      "stroke-width=\"1.6\" stroke-linejoin=\"round\"/>\n"
      "<circle cx=\"7\" cy=\"8\" r=\"3\" fill=\"#1f4e96\"/>\n"
      "</g>\n"
      "<text x=\"10\" y=\"20\" font-size=\"14.25\" font-weight=\"bold\" text-anchor=\"middle\" "
      "fill=\"#222222\">a &amp; &lt;b&gt; &quot;c&quot; \xe2\x88\x92"
      "1</text>\n"
      "<text x=\"10\" y=\"20\" font-size=\"14.25\" font-style=\"italic\" text-anchor=\"end\" "
      "fill=\"#222222\" "
      "transform=\"rotate(-90 10 20)\">nT</text>\n"
      "</svg>\n");
}

}  // namespace
}  // namespace kostrel::figure
