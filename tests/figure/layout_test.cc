// The figure's layout as data: the epoch labels (the last epoch's own
// text, never two alike), samples as markers, equal epochs drawn, long
// titles fitted to the page.
#include <gtest/gtest.h>
#include <kostrel/text.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "figure/figure.h"
#include "figure/text_width.h"

namespace kostrel::figure {
namespace {

// Makes a row for each epoch, in the order given, from a formula: value i swings by at most 500
// around 1000 * i, and error i is 50 + i. Equal epochs thus give equal rows, and a test can hand
// in unsorted or repeated epochs as they are.
std::vector<kostrel::coefficients> rows_at(const std::vector<double>& epochs) {
  std::vector<kostrel::coefficients> rows;
  for (double e : epochs) {
    kostrel::coefficients c;
    c.epoch = e;
    for (std::size_t i = 0; i < kostrel::coefficient_count; ++i) {
      c.values[i] = 1000 * static_cast<double>(i) + std::sin(e / 100) * 500;
      c.errors[i] = 50 + static_cast<double>(i);
    }
    rows.push_back(c);
  }
  return rows;
}

// Lays out the rows either as separate samples or, with samples false, as a range of epochs.
layout of(const std::vector<kostrel::coefficients>& rows, bool samples, std::string_view title = "") {
  series s;
  s.rows = rows;
  s.samples = samples;
  s.table_name = "t.inp";
  s.title = title;
  return lay_out(s);
}

// The sum is accumulated, so the end is sure to be reached only with steps that are exact in
// binary, like the 0.5 and 5 used here: 1500 to 1502.5 by 0.5 gives six epochs, the last 1502.5.
std::vector<double> range(double from, double to, double step) {
  std::vector<double> e;
  for (double x = from; x <= to; x += step) e.push_back(x);
  return e;
}

// The epoch labels under the first panel, left to right: the texts at
// 14 units, centred, on the highest row of such labels in the left third.
std::vector<std::string> first_epoch_labels(const layout& l) {
  std::vector<const text*> labels;
  double top = 1e9;
  // y grows downwards, so the highest row has the smallest y. That is known only once all items
  // have been seen, hence the erasing afterwards.
  for (const item& i : l.items)
    if (auto* t = std::get_if<text>(&i);
        t && t->size == 14 && t->where == anchor::middle && t->at.x < l.width / 3)
      labels.push_back(t), top = std::min(top, t->at.y);
  std::erase_if(labels, [&](const text* t) { return t->at.y != top; });
  std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->at.x < b->at.x; });
  // The pointers lead into the layout, which the tests pass as a temporary, so the texts are
  // copied out before returning.
  std::vector<std::string> bodies;
  for (const text* t : labels) bodies.push_back(t->body);
  return bodies;
}

// A range, drawn as a line, ends on its last epoch, labelled with its exact
// text.
TEST(FigureLayout, TheLastEpochIsLabelledAsItIsAndNoTwoLabelsAreAlike) {
  const struct {
    std::vector<double> epochs;
    std::vector<std::string> labels;
  } cases[] = {
      {range(1500, 1502.5, 0.5), {"1500", "1501", "1502", "1502.5"}},
      {{0, 700, 1899.5}, {"0", "500", "1000", "1500", "1899.5"}},
      {range(0, 1900, 5), {"0", "500", "1000", "1500", "1900"}},
      // As good as equal, or one epoch: markers, under round ticks only.
      {{1500, 1500.0000000001}, {"1500.000"}},
      {{0, 1e-300},
       {"\xe2\x88\x92"
        "1.0",
        "\xe2\x88\x92"
        "0.5",
        "0", "0.5", "1.0"}},
      {{1502.5}, {"1500", "1505"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(first_epoch_labels(of(rows_at(c.epochs), false)), c.labels) << c.epochs.back();
}

// A range of more epochs than are drawn is thinned to every k-th epoch and
// its last: 21112 epochs 0.09 apart are drawn as every 11th (the last of
// which is 1899.81) and 1899.99, which ends the axis (1500 gives way to
// its label) and the subtitle.
TEST(FigureLayout, AThinnedRangeEndsOnItsLastEpoch) {
  std::vector<double> epochs;
  for (int k = 0; k < 21112; ++k) epochs.push_back(k * 0.09);
  layout l = of(rows_at(epochs), false);
  EXPECT_EQ(first_epoch_labels(l), (std::vector<std::string>{"0", "500", "1000", "1899.99"}));
  std::size_t subtitles = 0;
  for (const item& i : l.items)
    if (auto* t = std::get_if<text>(&i); t && t->body.starts_with("table ")) {
      ++subtitles;
      EXPECT_EQ(t->body,
                "table t.inp \xc2\xb7 21112 epochs, 0\xe2\x80\x93"
                "1899.99 AD");
    }
  EXPECT_EQ(subtitles, 1u);
}

TEST(FigureLayout, ManyRandomSeriesEndOnTheirLastEpochWithDistinctLabels) {
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> at(0, 1900), width(0, 1);
  for (int k = 0; k < 300; ++k) {
    double from = at(random), to = std::min(1900.0, from + std::pow(10, 4 * width(random) - 1));
    std::size_t n = 2 + random() % 40;
    std::vector<double> epochs;
    for (std::size_t i = 0; i < n; ++i)
      epochs.push_back(from + (to - from) * static_cast<double>(i) / (n - 1));
    if (k % 2 == 0) epochs.back() = std::round(epochs.back() * 2) / 2;  // ties of halves
    const bool samples = k % 3 == 0;
    std::vector<std::string> labels = first_epoch_labels(of(rows_at(epochs), samples));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size()) << from << ' ' << to;
    for (const std::string& label : labels) EXPECT_EQ(label.find('e'), std::string::npos) << label;  // years
    if (samples) continue;  // round ticks only
    const double latest = *std::max_element(epochs.begin(), epochs.end());
    std::string last;
    kostrel::append_shortest(last, latest);
    std::string shown = labels.back();
    if (std::size_t m = shown.find("\xe2\x88\x92"); m != std::string::npos) shown.replace(m, 3, "-");
    EXPECT_TRUE(shown == last || std::stod(shown) == latest) << shown << " for " << last;
  }
}

// Samples: markers with error bars, kept off the frame by a margin (5% of
// the data's span at each end, as matplotlib's), under round years only
// (never the exact text of an epoch, never an exponent); the default title
// names what is drawn.
TEST(FigureLayout, SamplesKeepOffTheFrameUnderRoundYears) {
  const struct {
    std::vector<double> epochs;
    std::vector<std::string> labels;
  } cases[] = {
      {{1250, 1300, 1502.5, 1610, 1875.25}, {"1400", "1600", "1800"}},
      {{1500, 1500.25, 1500.5}, {"1500.0", "1500.2", "1500.4"}},
      {{0, 1900}, {"0", "500", "1000", "1500"}},
      {{1500, 1500.01}, {"1500.000", "1500.005", "1500.010"}},  // not 1.5e3, 1.500005e3
  };
  for (const auto& c : cases) {
    layout l = of(rows_at(c.epochs), true);
    EXPECT_EQ(first_epoch_labels(l), c.labels) << c.epochs.back();
    const clip_begin* frame = nullptr;
    std::size_t markers = 0;
    for (const item& i : l.items) {
      if (auto* b = std::get_if<clip_begin>(&i)) frame = b;
      if (std::holds_alternative<clip_end>(i)) frame = nullptr;
      if (auto* m = std::get_if<circle>(&i); m && frame) {
        ++markers;
        EXPECT_GE(m->centre.x - frame->corner.x, 0.04 * frame->width) << c.epochs.back();
        EXPECT_GE(frame->corner.x + frame->width - m->centre.x, 0.04 * frame->width) << c.epochs.back();
      }
      if (auto* bar = std::get_if<path>(&i); bar && frame)
        for (const path_step& step : bar->steps) {
          EXPECT_GE(step.to.y - frame->corner.y, 0.01 * frame->height) << c.epochs.back();
          EXPECT_GE(frame->corner.y + frame->height - step.to.y, 0.01 * frame->height) << c.epochs.back();
        }
    }
    EXPECT_EQ(markers, 9 * c.epochs.size());
  }
  for (bool samples : {true, false}) {
    layout l = of(rows_at({0, 700, 1900}), samples);
    std::vector<std::string> titles;
    for (const item& i : l.items)
      if (auto* t = std::get_if<text>(&i); t && t->style == font_style::bold) titles.push_back(t->body);
    EXPECT_EQ(titles,
              std::vector<std::string>{samples ? "KOSTREL.J-41 Gauss coefficients and their 95% error bars"
                                               : "KOSTREL.J-41 Gauss coefficients and their 95% bands"});
  }
}

struct counts {
  std::size_t clips = 0, circles = 0, paths_in_clips = 0;
};

// Counts shapes only between a clip_begin and its clip_end, the inside of a panel, and passes over
// those outside. One flag is enough as long as clips do not nest.
counts count(const layout& l) {
  counts c;
  bool inside = false;
  for (const item& i : l.items) {
    if (std::holds_alternative<clip_begin>(i)) ++c.clips, inside = true;
    if (std::holds_alternative<clip_end>(i)) inside = false;
    if (inside && std::holds_alternative<circle>(i)) ++c.circles;
    if (inside && std::holds_alternative<path>(i)) ++c.paths_in_clips;
  }
  return c;
}

TEST(FigureLayout, SamplesAreMarkersWithErrorBarsARangeIsALineWithItsBand) {
  // circles and paths are counts for one panel, multiplied by the nine panels below. One epoch
  // makes no line, so 1502.5 is a marker with its error bar even when samples is false.
  const struct {
    std::vector<double> epochs;
    bool samples;
    std::size_t circles, paths;
  } cases[] = {
      {{1900, 0, 1502.5, 700}, true, 4, 4},  // a marker and an error bar each, in each panel
      {{1502.5}, true, 1, 1},
      {{1502.5}, false, 1, 1},
      {{1500, 1500.0000000001}, true, 2, 2},
      {{1500, 1500.0000000001}, false, 2, 2},  // as good as equal: markers even in a range
      {{0, 1e-300}, false, 2, 2},
      {{1500, 1500, 1500}, false, 3, 3},
      {range(0, 1900, 5), false, 0, 2},  // the band and the line
  };
  for (const auto& c : cases) {
    counts n = count(of(rows_at(c.epochs), c.samples));
    EXPECT_EQ(n.clips, 9u);
    EXPECT_EQ(n.circles, 9 * c.circles) << c.epochs.size() << ' ' << c.samples;
    EXPECT_EQ(n.paths_in_clips, 9 * c.paths) << c.epochs.size() << ' ' << c.samples;
  }
}

TEST(FigureLayout, ALongTitleIsFittedToThePage) {
  const std::string words = [] {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "Archaeomagnetic ";
    return t + "end";
  }();
  const struct {
    std::string title;
    std::size_t lines;
    bool cut;
  } cases[] = {
      {"KOSTREL.J-41 Gauss coefficients and their 95% bands", 1, false},
      {std::string(60, 'W'), 1, false},  // smaller
      {"Gauss coefficients of the made-up demonstration table over two thousand years, a long title", 1,
       false},
      {"Gauss coefficients of the made-up demonstration table for the archaeomagnetic dating of sites", 1,
       false},
      {std::string(20, ' ') + "x" + std::string(140, 'W'), 2, false},
      {words.substr(0, 200), 2, false},
      {words, 2, true},
      {std::string(400, 'x'), 2, true},
      {[] {
         std::string t;
         for (int i = 0; i < 100; ++i) t += "\xe6\x97\xa5";  // 日
         return t;
       }(),
       2, false},
      // Far longer than two lines hold: laid out in a time that grows with
      // the length (it took the square of it: 131,072 characters took 26 s).
      {std::string(1 << 22, 'i'), 2, true},
      {[] {
         std::string t;
         while (t.size() < (1 << 22)) t += "Archaeomagnetic dating ";
         return t;
       }(),
       2, true},
  };
  for (const auto& c : cases) {
    layout l = of(rows_at({0, 1900}), false, c.title);
    std::vector<const text*> title;
    for (const item& i : l.items)
      if (auto* t = std::get_if<text>(&i); t && t->style == font_style::bold) title.push_back(t);
    ASSERT_EQ(title.size(), c.lines) << c.title;
    for (const text* t : title) {
      double w = estimated_width(t->body, t->size, t->style);
      EXPECT_GE(t->at.x - w / 2, 0) << c.title;
      EXPECT_LE(t->at.x + w / 2, l.width) << c.title;
      EXPECT_GE(t->size, 10) << c.title;
      EXPECT_LE(t->size, c.lines == 1 ? 20 : 14) << c.title;  // two lines: from 14 down to 10
      EXPECT_EQ(t->size, title.front()->size) << c.title;
      if (c.cut) {
        EXPECT_EQ(t->size, 10) << c.title;  // cut only at the least size
      }
    }
    EXPECT_EQ(title.back()->body.ends_with("\xe2\x80\xa6"), c.cut) << c.title;
  }
}

}  // namespace
}  // namespace kostrel::figure
