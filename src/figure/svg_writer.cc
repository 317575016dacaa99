#include "figure/svg_writer.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace kostrel::figure {

namespace {

// The number rounded to hundredths, trailing zeros dropped: "12", "12.5",
// "-0.25". The layout's numbers are finite and within ±10^7.
void append_number(std::string& out, double v) {
  // Rounding comes before the sign test, so -0.001 becomes 0 and is written "0", not "-0".
  long long hundredths = std::llround(v * 100);
  if (hundredths < 0) {
    out += '-';
    // The sign is already written; without this, -25 would give a negative remainder and wrong
    // digits.
    hundredths = -hundredths;
  }
  out += std::to_string(hundredths / 100);
  int rest = static_cast<int>(hundredths % 100);
  if (rest != 0) {
    out += '.';
    // The tens digit is written even when it is 0: 12.05 is 1205 hundredths, rest 5, so "12.05"
    // and not "12.5".
    out += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) out += static_cast<char>('0' + rest % 10);
  }
}

void attribute(std::string& out, const char* name, double v) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, v);
  out += '"';
}

void colour_attributes(std::string& out, const char* name, const colour& c) {
  constexpr char hex[] = "0123456789abcdef";
  out += ' ';
  out += name;
  out += "=\"#";
  for (unsigned char part : {c.r, c.g, c.b}) {
    out += hex[part >> 4];
    out += hex[part & 15];
  }
  out += '"';
  // The hex form has no place for opacity, so it gets its own attribute; an opaque colour relies
  // on SVG's default of 1. `name` is compared as a string because comparing the pointers would not
  // compare the letters.
  if (c.opacity < 1)
    attribute(out, name == std::string("fill") ? "fill-opacity" : "stroke-opacity", c.opacity);
}

// Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or above, so they
// match no case and pass through unchanged.
void escaped(std::string& out, const std::string& body) {
  for (char ch : body) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
}

void write(std::string& out, const path& p) {
  out += "<path d=\"";
  for (const path_step& s : p.steps) {
    if (s.what == path_step::kind::close) {
      out += 'Z';
      continue;
    }
    // The command letter also separates the points, as in "M10 5L20 5Z".
    out += s.what == path_step::kind::move ? 'M' : 'L';
    append_number(out, s.to.x);
    out += ' ';
    append_number(out, s.to.y);
  }
  out += '"';
  // An SVG path without a fill attribute is filled black, so an unfilled one has to say "none". A
  // missing stroke already means no stroke.
  if (p.filled)
    colour_attributes(out, "fill", p.fill);
  else
    out += " fill=\"none\"";
  if (p.stroked) {
    colour_attributes(out, "stroke", p.stroke);
    attribute(out, "stroke-width", p.stroke_width);
    if (p.round_joins) out += " stroke-linejoin=\"round\"";
  }
  out += "/>\n";
}

void write(std::string& out, const circle& c) {
  out += "<circle";
  attribute(out, "cx", c.centre.x);
  attribute(out, "cy", c.centre.y);
  attribute(out, "r", c.radius);
  colour_attributes(out, "fill", c.fill);
  out += "/>\n";
}

void write(std::string& out, const text& t) {
  out += "<text";
  attribute(out, "x", t.at.x);
  attribute(out, "y", t.at.y);
  attribute(out, "font-size", t.size);
  // Only departures from SVG's defaults are written: a normal font and an anchor at the start add
  // nothing.
  if (t.style == font_style::italic) out += " font-style=\"italic\"";
  if (t.style == font_style::bold) out += " font-weight=\"bold\"";
  if (t.where == anchor::middle) out += " text-anchor=\"middle\"";
  if (t.where == anchor::end) out += " text-anchor=\"end\"";
  colour_attributes(out, "fill", t.ink);
  // Turns the text a quarter counter-clockwise, to read upwards. The centre is the text's own
  // anchor point, so the anchor stays where the layout put it.
  if (t.upright) {
    out += " transform=\"rotate(-90 ";
    append_number(out, t.at.x);
    out += ' ';
    append_number(out, t.at.y);
    out += ")\"";
  }
  out += '>';
  escaped(out, t.body);
  out += "</text>\n";
}

}  // namespace

std::string svg_figure(const series& s) { return svg_document(lay_out(s)); }

std::string svg_document(const layout& l) {
  // The page in points, as the other formats have it; the drawing in
  // units of the page.
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  append_number(out, l.width);
  out += "pt\" height=\"";
  append_number(out, l.height);
  out += "pt\" viewBox=\"0 0 ";
  append_number(out, l.width);
  out += ' ';
  append_number(out, l.height);
  out += "\" font-family=\"";
  out += font_family;
  out += ", sans-serif\" xml:space=\"preserve\">\n<rect";
  attribute(out, "width", l.width);
  attribute(out, "height", l.height);
  colour_attributes(out, "fill", l.background);
  out += "/>\n";
  unsigned clips = 0;
  for (const item& i : l.items) {
    if (auto* p = std::get_if<path>(&i)) {
      write(out, *p);
    } else if (auto* c = std::get_if<circle>(&i)) {
      write(out, *c);
    } else if (auto* t = std::get_if<text>(&i)) {
      write(out, *t);
    } else if (auto* b = std::get_if<clip_begin>(&i)) {
      // Ids count up from 1 and are never reused, so each group refers to its own rectangle.
      std::string id = "clip" + std::to_string(++clips);
      out += "<clipPath id=\"" + id + "\"><rect";
      attribute(out, "x", b->corner.x);
      attribute(out, "y", b->corner.y);
      attribute(out, "width", b->width);
      attribute(out, "height", b->height);
      out += "/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
    } else {
      // Takes whatever is none of the four types above as the end of a clip. A new kind of item
      // needs its own branch before this one, and the layout must pair each clip_begin with one
      // end for the XML to nest.
      out += "</g>\n";
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace kostrel::figure
