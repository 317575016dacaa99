/*
 * Estimates text widths from fixed tables and prepares text for the figure. Everything walks the
 * text one code point at a time through decode, which trusts its input to be well-formed UTF-8.
 * shown_in_figure establishes that form, so text from outside goes through it before it is
 * measured or cut.
 */
#include "figure/text_width.h"

#include <kostrel/text.h>

#include <cstdint>

namespace kostrel::figure {

namespace {

// Advances of DejaVu Sans (Book and Bold) for U+0020..U+007E, in
// thousandths of an em. Its Oblique has the Book's advances.
constexpr std::uint16_t book[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
    575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
    611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
    278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838};
constexpr std::uint16_t bold[95] = {
    348, 456,  521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415,  380, 365, 696, 696,  696,
    696, 696,  696, 696, 696, 696,  696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830,  683,
    683, 821,  837, 372, 372, 775,  637, 995, 837, 850, 733, 850, 770, 720,  682, 812, 774, 1103, 771,
    724, 725,  457, 365, 457, 838,  500, 500, 675, 716, 593, 716, 678, 435,  716, 712, 343, 343,  665,
    343, 1042, 712, 687, 716, 716,  493, 595, 478, 712, 652, 924, 645, 652,  582, 712, 365, 712,  838};

constexpr std::string_view replacement = "\xef\xbf\xbd";  // U+FFFD
constexpr std::string_view ellipsis = "\xe2\x80\xa6";     // U+2026

// The code point at text[i] of well-formed UTF-8, and its length.
char32_t decode(std::string_view text, std::size_t i, std::size_t& length) {
  // Goes through unsigned char because a plain char may be signed, and bytes from 0x80 on would
  // then compare as negative.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char b = byte(0);
  if (b < 0x80) {
    length = 1;
    return b;
  }
  // The lead byte alone gives the length, and the mask keeps its payload bits. For e2 80 a6 the
  // length is 3 and the mask 0x0f, so c goes 0x2, 0x80, 0x2026. Nothing checks that the following
  // bytes exist.
  length = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
  char32_t c = b & (0x7f >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(k) & 0x3f);
  return c;
}

double advance(char32_t c, font_style style) {
  const std::uint16_t* table = style == font_style::bold ? bold : book;
  if (c >= 0x20 && c <= 0x7e) return table[c - 0x20] / 1000.0;
  if (c == 0x2212) return 0.838;
  if (c == 0x00b7) return style == font_style::bold ? 0.380 : 0.318;
  if (c == 0x2013) return 0.5;
  if (c == 0x2026) return 1.0;
  if (c >= 0x2e80) return 1.0;
  // The fallback is 0.863 em in Book and 0.995 in Bold.
  return table['M' - 0x20] / 1000.0;
}

}  // namespace

std::string shown_in_figure(std::string_view text) {
  // Has to come before the loop, since decode reads as many bytes as a lead byte promises.
  const std::string valid = kostrel::valid_utf8(text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0, n = 0; i < valid.size(); i += n) {
    char32_t c = decode(valid, i, n);
    // Tab and line feed count as controls too, so "a\nb" comes out on one line with U+FFFD in the
    // middle.
    bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
    if (control || c == 0xfffe || c == 0xffff)
      out += replacement;
    else
      out.append(valid, i, n);
  }
  return out;
}

double estimated_width(std::string_view text, double size, font_style style) {
  double ems = 0;
  // decode sets n in the body, before the loop's step adds it to i.
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) ems += advance(decode(text, i, n), style);
  return ems * size;
}

std::string cut_to_width(std::string_view text, double size, font_style style, double width) {
  if (estimated_width(text, size, style) <= width) return std::string(text);
  // The ellipsis is paid for first. "MMM" in Book at size 10 is 25.89 wide; for a width of 25 the
  // room is 15, one M takes 8.63, a second would make 17.26, so the result is "M…". With no room
  // for even one character the result is the ellipsis alone.
  double room = width - estimated_width(ellipsis, size, style), used = 0;
  std::size_t end = 0;
  for (std::size_t n = 0; end < text.size(); end += n) {
    double w = advance(decode(text, end, n), style) * size;
    // Leaves before `end` moves, so the cut falls at the start of the character that did not fit.
    if (used + w > room) break;
    used += w;
  }
  return std::string(text.substr(0, end)) + std::string(ellipsis);
}

}  // namespace kostrel::figure
