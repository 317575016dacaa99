// The figure's text: shown as well-formed UTF-8 without controls, its
// width estimated from DejaVu Sans' advances, cut with an ellipsis.
#include "figure/text_width.h"

#include <gtest/gtest.h>

#include <string>

namespace kostrel::figure {
namespace {

TEST(FigureText, ShownAsWellFormedUtf8WithoutControls) {
  EXPECT_EQ(shown_in_figure("a\x1b[2Jb\xff\x7f"
                            "c\xef\xbf\xbe"),
            "a\xef\xbf\xbd[2Jb\xef\xbf\xbd\xef\xbf\xbd"
            "c\xef\xbf\xbd");
  EXPECT_EQ(shown_in_figure("\xc3\xa9t\xc3\xa9 \xe2\x80\x93 \xe6\x97\xa5"),
            "\xc3\xa9t\xc3\xa9 \xe2\x80\x93 \xe6\x97\xa5");
}

TEST(FigureText, WidthsFromTheFontsAdvances) {
  EXPECT_DOUBLE_EQ(estimated_width("1900", 10, font_style::plain), 25.44);
  EXPECT_DOUBLE_EQ(estimated_width("1900", 10, font_style::bold), 27.84);
  EXPECT_DOUBLE_EQ(estimated_width("\xe2\x88\x92"
                                   "1",
                                   10, font_style::plain),
                   14.74);
  EXPECT_DOUBLE_EQ(estimated_width("\xe6\x97\xa5\xc3\xa9", 10, font_style::plain), 18.63);  // a full em, an M
  EXPECT_EQ(cut_to_width("1900", 10, font_style::plain, 25.44), "1900");
  EXPECT_EQ(cut_to_width("19000", 10, font_style::plain, 25.44), "19\xe2\x80\xa6");
  EXPECT_EQ(cut_to_width("\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5", 10, font_style::plain, 25),
            "\xe6\x97\xa5\xe2\x80\xa6");
}

}  // namespace
}  // namespace kostrel::figure
