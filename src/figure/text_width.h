// Text as the figure shows it, and its width estimated without a font
// renderer, so that the layout is the same for every backend.
//
// shown_in_figure: well-formed UTF-8 with every control character
// (U+0000..U+001F, U+007F..U+009F) and every noncharacter U+FFFE, U+FFFF
// as U+FFFD: text that XML and every renderer take.
//
// estimated_width: the advance of the text in DejaVu Sans at `size`, from
// the font's own advances for ASCII and a few signs the figure uses
// (U+2212 minus, U+00B7, U+2013, U+2026); any other character counts as
// wide as a capital M (a full em from U+2E80 on, the East Asian scripts),
// so that the estimate errs on the wide side.
//
// cut_to_width: the longest start of the text (whole characters) that,
// with "…" after it, is at most `width` wide; the text itself where it
// fits.
#pragma once

#include <string>
#include <string_view>

#include "figure/figure.h"

namespace kostrel::figure {

std::string shown_in_figure(std::string_view text);

double estimated_width(std::string_view text, double size, font_style style);

std::string cut_to_width(std::string_view text, double size, font_style style, double width);

}  // namespace kostrel::figure
