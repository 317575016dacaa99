// The plot of kostrel-series in each of its formats, rendered as a reader
// would: SVG by rsvg-convert (and parsed as XML), PDF by pdftoppm (its
// text read by pdftotext), PNG read back; each of the size asked for,
// neither blank nor empty, with ink in all nine panels.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "series_run.h"

namespace series_test {
namespace {

bool found(const char* tool) { return std::string(tool).size() > 0 && !std::string(tool).ends_with("NOTFOUND"); }

std::string output_of(const std::string& command) {
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << command << ": " << out;
  return out;
}

// check_plot.py prints "key value" lines.
std::map<std::string, std::string> plot_facts(const std::string& plot, const std::string& png) {
  std::map<std::string, std::string> facts;
  if (!found(KOSTREL_RSVG_CONVERT) || !found(KOSTREL_PDFTOPPM)) {
    ADD_FAILURE() << "rsvg-convert or pdftoppm not found: install librsvg2-bin and poppler-utils";
    return facts;
  }
  std::istringstream lines(output_of(std::string(KOSTREL_PYTHON) + " " + KOSTREL_CHECK_PLOT + " '" + plot + "' '" +
                                     png + "' " + KOSTREL_RSVG_CONVERT + " " + KOSTREL_PDFTOPPM));
  for (std::string key, value; lines >> key && std::getline(lines >> std::ws, value);) facts[key] = value;
  return facts;
}

TEST(SeriesPlot, EachFormatIsAFigureOfTheSizeAskedForWithAllNinePanels) {
  const struct {
    const char* file;
    const char* format;
    std::vector<std::string> size_args;
    const char* size;
  } cases[] = {
      {"plot.svg", "svg", {}, "1000x746"},
      {"plot.pdf", "pdf", {}, "1000x746"},
      {"plot.png", "png", {}, "1000x746"},
      {"Plot.PNG", "png", {"--width", "1600", "--height", "1200"}, "1600x1200"},
      {"wide.pdf", "pdf", {"--width", "1400"}, "1400x1044"},  // the default's shape
      {"small.svg", "svg", {"--width", "480", "--height", "360"}, "480x360"},
      {"tall.png", "png", {"--width", "800", "--height", "1200"}, "800x1200"},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    std::vector<std::string> args = {"--table", kBundledTable, "--format", "none", "--plot", dir / c.file};
    args.insert(args.end(), c.size_args.begin(), c.size_args.end());
    run_result r = run_series(args);
    ASSERT_EQ(r.status, 0) << c.file << ": " << r.err;
    std::map<std::string, std::string> f = plot_facts(dir / c.file, dir / "rendered.png");
    EXPECT_EQ(f["format"], c.format) << c.file;
    EXPECT_EQ(f["png_size"], c.size) << c.file;
    EXPECT_EQ(f["panels_inked"], "9") << c.file;
    // Not blank: many colours (lines, bands, anti-aliased text) and a fair
    // share of pixels that are not white, but far from all of them.
    EXPECT_GE(std::stoi(f["colours"]), 100) << c.file;
    EXPECT_GE(std::stod(f["inked"]), 0.05) << c.file;
    EXPECT_LE(std::stod(f["inked"]), 0.6) << c.file;
  }
}

TEST(SeriesPlot, TheTextShowsTheTitleTheTableTheAxesAndTheLastEpoch) {
  if (!found(KOSTREL_PDFTOTEXT)) GTEST_SKIP() << "pdftotext not found: install poppler-utils";
  temp_dir dir;
  for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--title", "Made-up data, 0\xe2\x80\x93" "1900 AD"}}) {
    std::vector<std::string> args = {"--table", kBundledTable, "--format", "none", "--plot", dir / "plot.pdf"};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_EQ(run_series(args).status, 0);
    std::string text = output_of(std::string(KOSTREL_PDFTOTEXT) + " '" + (dir / "plot.pdf") + "' -");
    EXPECT_NE(text.find(extra.empty() ? "KOSTREL.J-41 Gauss coefficients and their 95% bands"
                                      : "Made-up data, 0\xe2\x80\x93" "1900 AD"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("table SCH_coeff_J-41.inp"), std::string::npos);
    EXPECT_NE(text.find("epoch (years AD)"), std::string::npos);
    EXPECT_NE(text.find("coefficient (nT)"), std::string::npos);
    EXPECT_NE(text.find("1900"), std::string::npos) << "the last epoch is labelled";
  }
}

TEST(SeriesPlot, ListedEpochsInAnyOrderAndASingleEpochAreFigures) {
  const char* lists[] = {"1900\n0\n1502.5\n700\n", "1502.5\n"};
  for (const char* list : lists) {
    temp_dir dir;
    run_result r = run_series({"--table", kBundledTable, "--epochs", "-", "--format", "none", "--plot",
                               dir / "plot.png"},
                              run_options().with_input(list));
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> f = plot_facts(dir / "plot.png", dir / "rendered.png");
    EXPECT_EQ(f["format"], "png");
    EXPECT_GE(std::stoi(f["colours"]), 50);
  }
}

TEST(SeriesPlot, PlotOptionsAreChecked) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--plot", "field.jpg"}, "--plot: 'field.jpg' does not end in .svg, .pdf or .png"},
      {{"--plot", "field"}, "--plot: 'field' does not end in .svg, .pdf or .png"},
      {{"--plot", "a.svg", "--width", "99"}, "--width: 99 is not from 100 to 20000"},
      {{"--plot", "a.svg", "--width", "1000", "--height", "300"},
       "a plot of 1000 x 300 is not from half to 1.5 times as high as wide"},
      {{"--plot", "a.svg", "--height", "x"}, "--height: 'x' is not a number"},
      {{"--title", "t"}, "--title requires --plot"},
      {{"--plot", "big.png", "--width", "9000"}, "a PNG plot is at most 8192 pixels on a side"},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    run_result r = run_series(c.args, run_options().in_dir(dir.path()));
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "kostrel-series: " + c.message + "\n" + kUsage);
    EXPECT_TRUE(dir.entries().empty()) << c.message;
  }
}

TEST(SeriesPlot, WithThePlotTheTableStillGoesToStandardOutput) {
  temp_dir dir;
  run_result with_plot = run_series({"--table", kBundledTable, "--plot", dir / "plot.svg"});
  run_result without = run_series({"--table", kBundledTable});
  EXPECT_EQ(with_plot.status, 0);
  EXPECT_EQ(with_plot.out, without.out);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"plot.svg"});  // and no temporary file left
}

}  // namespace
}  // namespace series_test
