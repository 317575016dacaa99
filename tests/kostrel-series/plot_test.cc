// The plot of kostrel-series: well-formed SVG (checked by Python's XML
// parser), nine panels, the model's and the table's names, and a PNG
// rendering by rsvg-convert that is neither empty nor blank.
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "series_run.h"

namespace series_test {
namespace {

// check_plot.py prints "key value" lines; an SVG that is not well-formed
// XML makes it fail with the parser's message.
std::map<std::string, std::string> plot_facts(const std::string& svg, const std::string& png) {
  std::map<std::string, std::string> facts;
  std::string rsvg = KOSTREL_RSVG_CONVERT;
  if (rsvg.empty() || rsvg.ends_with("NOTFOUND")) {
    ADD_FAILURE() << "rsvg-convert not found: install librsvg2-bin";
    return facts;
  }
  std::string command = std::string(KOSTREL_PYTHON) + " " + KOSTREL_CHECK_PLOT + " " + svg + " " + png +
                        " " + rsvg + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = ::pclose(p);
  EXPECT_EQ(status, 0) << out;
  std::istringstream lines(out);
  for (std::string key, value; lines >> key && std::getline(lines >> std::ws, value);) facts[key] = value;
  return facts;
}

TEST(SeriesPlot, TheBundledTableIsAWellFormedNonBlankFigure) {
  temp_dir dir;
  run_result r = run_series({"--table", kBundledTable, "--format", "none", "--plot", dir / "plot.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> f = plot_facts(dir / "plot.svg", dir / "plot.png");
  EXPECT_EQ(f["root"], "{http://www.w3.org/2000/svg}svg");
  EXPECT_EQ(f["polylines"], "9");  // a value line per panel
  EXPECT_EQ(f["polygons"], "9");   // a band per panel
  EXPECT_NE(f["texts"].find("KOSTREL.J-41"), std::string::npos);
  EXPECT_NE(f["texts"].find("SCH_coeff_J-41.inp"), std::string::npos);
  EXPECT_NE(f["texts"].find("years AD"), std::string::npos);
  EXPECT_NE(f["texts"].find("nT"), std::string::npos);
  EXPECT_EQ(f["png_size"], "1000x746");
  // Not blank: many colours (lines, bands, anti-aliased text) and a fair
  // share of pixels that are not white, but far from all of them.
  EXPECT_GE(std::stoi(f["colours"]), 100);
  EXPECT_GE(std::stod(f["inked"]), 0.05);
  EXPECT_LE(std::stod(f["inked"]), 0.6);
}

TEST(SeriesPlot, ListedEpochsInAnyOrderAndASingleEpochAreWellFormed) {
  const char* lists[] = {"1900\n0\n1502.5\n700\n", "1502.5\n"};
  for (const char* list : lists) {
    temp_dir dir;
    run_result r = run_series({"--table", kBundledTable, "--epochs", "-", "--format", "none", "--plot",
                               dir / "plot.svg"},
                              run_options().with_input(list));
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> f = plot_facts(dir / "plot.svg", dir / "plot.png");
    EXPECT_EQ(f["root"], "{http://www.w3.org/2000/svg}svg");
    EXPECT_GE(std::stoi(f["colours"]), 50);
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
