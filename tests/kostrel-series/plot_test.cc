// The plot of kostrel-series in each of its formats, rendered as a reader
// would: SVG by rsvg-convert (and parsed as XML), PDF by pdftoppm (its
// text read by pdftotext), PNG read back; each of the size asked for,
// neither blank nor empty, with ink in all nine panels; the same layout
// through both backends (the SVG writer and cairo); samples and equal
// epochs drawn; the last epoch labelled as it is; long titles and long
// names; fontconfig silent.
#include "plot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "figure/svg_writer.h"
#include "series_run.h"

namespace series_test {
namespace {

bool found(const char* tool) {
  return std::string(tool).size() > 0 && !std::string(tool).ends_with("NOTFOUND");
}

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
  std::istringstream lines(output_of(std::string(KOSTREL_PYTHON) + " " + KOSTREL_CHECK_PLOT + " '" + plot +
                                     "' '" + png + "' " + KOSTREL_RSVG_CONVERT + " " + KOSTREL_PDFTOPPM));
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
  for (const std::vector<std::string>& extra : {std::vector<std::string>{},
                                                {"--title",
                                                 "Made-up data, 0\xe2\x80\x93"
                                                 "1900 AD"}}) {
    std::vector<std::string> args = {"--table", kBundledTable, "--format",
                                     "none",    "--plot",      dir / "plot.pdf"};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_EQ(run_series(args).status, 0);
    std::string text = output_of(std::string(KOSTREL_PDFTOTEXT) + " '" + (dir / "plot.pdf") + "' -");
    EXPECT_NE(text.find(extra.empty() ? "KOSTREL.J-41 Gauss coefficients and their 95% bands"
                                      : "Made-up data, 0\xe2\x80\x93"
                                        "1900 AD"),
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
    run_result r = run_series(
        {"--table", kBundledTable, "--epochs", "-", "--format", "none", "--plot", dir / "plot.png"},
        run_options().with_input(list));
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> f = plot_facts(dir / "plot.png", dir / "rendered.png");
    EXPECT_EQ(f["format"], "png");
    EXPECT_GE(std::stoi(f["colours"]), 50);
  }
}

TEST(SeriesPlot, BothBackendsDrawTheSameLayoutWithAllNinePanels) {
  kostrel::table t = kostrel::load_table(kBundledTable);
  std::vector<kostrel::coefficients> rows;
  for (double e = 0; e <= 1900; e += 5) rows.push_back(t.evaluate(e));
  for (bool samples : {false, true}) {
    kostrel::figure::series s;
    s.rows = rows;
    s.samples = samples;
    s.table_name = "SCH_coeff_J-41.inp";
    kostrel::figure::layout l = kostrel::figure::lay_out(s);
    temp_dir dir;
    write_file(dir / "writer.svg", kostrel::figure::svg_document(l));
    write_file(dir / "cairo.svg", kostrel::series_tool::cairo_document(l, kostrel::series_tool::plot_format::svg));
    for (const char* file : {"writer.svg", "cairo.svg"}) {
      std::map<std::string, std::string> f = plot_facts(dir / file, dir / "rendered.png");
      EXPECT_EQ(f["format"], "svg") << file;
      EXPECT_EQ(f["png_size"], "1000x746") << file;
      EXPECT_EQ(f["panels_inked"], "9") << file << (samples ? " samples" : " range");
      EXPECT_GE(std::stod(f["inked"]), 0.02) << file;
    }
  }
  kostrel::series_tool::release_plot_caches();  // as the program does: nothing held at the end
}

// Samples are markers with error bars, and epochs that are all equal, or
// as good as equal, are drawn too, in every panel.
TEST(SeriesPlot, SamplesAndEqualEpochsAreDrawnInEveryPanel) {
  const struct {
    std::vector<std::string> args;
    const char* list;
  } cases[] = {
      {{"--epochs", "-"}, "1502.5\n"},
      {{"--epochs", "-"}, "1500\n1500.0000000001\n"},
      {{"--epochs", "-"}, "0\n1e-300\n"},
      {{"--epochs", "-"}, "1500\n1500\n1500\n"},
      {{"--epochs", "-"}, "1900\n0\n1502.5\n700\n"},
      {{"--from", "1500", "--to", "1500"}, ""},
      {{"--from", "1500", "--to", "1500.0000000001", "--step", "0.0001"}, ""},
  };
  for (const auto& c : cases) {
    // Through cairo too, for two of them.
    std::vector<std::string> files = {"plot.svg"};
    if (&c - cases < 2) files.push_back("plot.png");
    for (const std::string& file : files) {
      temp_dir dir;
      std::vector<std::string> args = {"--table", kBundledTable, "--format", "none", "--plot", dir / file};
      args.insert(args.end(), c.args.begin(), c.args.end());
      run_result r = run_series(args, run_options().with_input(c.list));
      ASSERT_EQ(r.status, 0) << r.err;
      std::map<std::string, std::string> f = plot_facts(dir / file, dir / "rendered.png");
      EXPECT_EQ(f["panels_inked"], "9") << c.list << ' ' << file;
    }
  }
}

// The epoch labels of the SVG, as text.
TEST(SeriesPlot, TheLastEpochIsLabelledAsItIs) {
  const struct {
    std::vector<std::string> args;
    const char* list;
    std::vector<std::string> shown, not_shown;
  } cases[] = {
      {{"--from", "1500", "--to", "1502.5", "--step", "0.5"},
       "",
       {">1500<", ">1501<", ">1502<", ">1502.5<"},
       {}},
      // Samples: under round years only.
      {{"--epochs", "-"}, "0\n700\n1899.5\n", {">1500<"}, {">1899.5<", ">1900<"}},
      {{"--from", "0", "--to", "1900"}, "", {">1900<", ">1500<"}, {}},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    std::vector<std::string> args = {"--table", kBundledTable, "--format",
                                     "none",    "--plot",      dir / "plot.svg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(run_series(args, run_options().with_input(c.list)).status, 0);
    std::string svg = read_file(dir / "plot.svg");
    for (const std::string& label : c.shown)
      EXPECT_NE(svg.find(label + "/text>"), std::string::npos) << label;
    for (const std::string& label : c.not_shown)
      EXPECT_EQ(svg.find(label + "/text>"), std::string::npos) << label;
  }
}

// The bundled made-up table is named a demonstration table in the
// figure; any other table (here one number changed) is not.
TEST(SeriesPlot, TheBundledTableIsNamedADemonstrationTable) {
  temp_dir dir;
  std::string table = read_file(kBundledTable);
  std::size_t digit = table.find_first_of("123456789", table.find('\n') + 1);
  table[digit] = table[digit] == '9' ? '8' : static_cast<char>(table[digit] + 1);
  write_file(dir / "other.inp", table);
  const struct {
    std::string table, subtitle;
  } cases[] = {
      {kBundledTable,
       ">demonstration table SCH_coeff_J-41.inp \xc2\xb7 3 epochs, 1500\xe2\x80\x93"
       "1502 AD<"},
      {dir / "other.inp",
       ">table other.inp \xc2\xb7 3 epochs, 1500\xe2\x80\x93"
       "1502 AD<"},
  };
  for (const auto& c : cases) {
    run_result r = run_series({"--table", c.table, "--from", "1500", "--to", "1502", "--step", "1",
                               "--format", "none", "--plot", dir / "plot.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string svg = read_file(dir / "plot.svg");
    EXPECT_NE(svg.find(c.subtitle), std::string::npos) << c.table;
    EXPECT_EQ(svg.find("demonstration") != std::string::npos, c.table == kBundledTable) << c.table;
  }
}

// One side given: the other follows the default's shape, rounded, and is
// kept from 100 to 20000 (8192 for PNG).
TEST(SeriesPlot, DerivedSidesStayWithinTheSidesRange) {
  const struct {
    const char* file;
    std::vector<std::string> size_args;
    const char* size;
  } cases[] = {
      {"a.svg", {"--width", "100"}, "width=\"100pt\" height=\"100pt\""},
      {"a.svg", {"--height", "100"}, "width=\"134pt\" height=\"100pt\""},
      {"a.svg", {"--height", "20000"}, "width=\"20000pt\" height=\"20000pt\""},
      {"a.svg", {"--width", "20000"}, "width=\"20000pt\" height=\"14920pt\""},
      {"a.png", {"--width", "100"}, "100x100"},
      {"a.png", {"--height", "150"}, "201x150"},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    std::vector<std::string> args = {"--table", kBundledTable, "--format", "none",   "--from",
                                     "1500",    "--to",        "1510",     "--plot", dir / c.file};
    args.insert(args.end(), c.size_args.begin(), c.size_args.end());
    run_result r = run_series(args);
    ASSERT_EQ(r.status, 0) << r.err;
    if (std::string(c.file).ends_with(".svg")) {
      std::string head = read_file(dir / c.file).substr(0, 200);
      EXPECT_NE(head.find(c.size), std::string::npos) << head;
    } else {
      EXPECT_EQ(plot_facts(dir / c.file, dir / "rendered.png")["png_size"], c.size);
    }
  }
}

// A long title is made smaller or put on two lines, and cut with an
// ellipsis only where even that is too long: never cut at the page's edges.
TEST(SeriesPlot, ALongTitleStaysOnThePage) {
  std::string words;
  for (int i = 0; i < 12; ++i) words += "Archaeomagnetic ";
  for (const std::string& title : {words, words + words + words, std::string(300, 'W')}) {
    for (const char* file : {"plot.svg", title.size() < 300 ? "plot.png" : "plot.pdf"}) {
      temp_dir dir;
      run_result r =
          run_series({"--table", kBundledTable, "--format", "none", "--title", title, "--plot", dir / file});
      ASSERT_EQ(r.status, 0) << r.err;
      std::map<std::string, std::string> f = plot_facts(dir / file, dir / "rendered.png");
      EXPECT_EQ(f["edges_inked"], "0") << file << ' ' << title.size();
    }
  }
}

// Every name the system takes is taken: the temporary file's name is
// short, whatever the plot's.
TEST(SeriesPlot, NamesUpToTheSystemsLimitAreTaken) {
  for (std::size_t length : {249u, 250u, 255u}) {
    temp_dir dir;
    std::string name = std::string(length - 4, 'p') + ".svg";
    run_result r = run_series({"--table", kBundledTable, "--format", "none", "--from", "1500", "--to", "1510",
                               "--plot", dir / name});
    EXPECT_EQ(r.status, 0) << length << ": " << r.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name}) << length;
  }
}

// fontconfig prints to standard error where it cannot write its cache
// ("Fontconfig error: No writable cache directories", "write cache: ...");
// the series tool's standard error holds only its own messages. Here a
// configuration of a font folder with no cache and a cache folder that
// cannot be made.
TEST(SeriesPlot, FontconfigSaysNothingOnStandardError) {
  temp_dir dir;
  std::filesystem::create_directory(dir / "fonts");
  for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf"})
    std::filesystem::copy_file(std::string("/usr/share/fonts/truetype/dejavu/") + font,
                               dir / "fonts" + "/" + font);
  write_file(dir / "file", "");
  write_file(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + (dir / "fonts") +
                                     "</dir>\n  <cachedir>" + (dir / "file") + "/cache" +
                                     "</cachedir>\n</fontconfig>\n");
  ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  for (const char* file : {"plot.pdf", "plot.png", "plot.svg"}) {
    run_result r = run_series({"--table", kBundledTable, "--format", "none", "--plot", dir / file});
    EXPECT_EQ(r.status, 0) << file;
    EXPECT_EQ(r.err, "") << file;
  }
  ::unsetenv("FONTCONFIG_FILE");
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
      {{"--plot", "big.png", "--width", "9000"}, "a PNG plot of 9000 x 6714 pixels is more than 8192 pixels on a side"},
      // A side given alone: the other is derived from it, and named.
      {{"--plot", "h.png", "--height", "14900"},
       "a PNG plot of 8192 x 14900 pixels is more than 8192 pixels on a side"},
      {{"--plot", "w.png", "--width", "20000"}, "a PNG plot of 20000 x 8192 pixels is more than 8192 pixels on a side"},
      {{"--plot", "w.png", "--width", "8193", "--height", "8193"},
       "a PNG plot of 8193 x 8193 pixels is more than 8192 pixels on a side"},
      {{"--plot", "a.svg", "--width", "1e3", "--height", "1501"},
       "a plot of 1e3 x 1501 is not from half to 1.5 times as high as wide"},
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
