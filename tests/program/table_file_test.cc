// Loading the coefficient table from a real file in a temporary directory.
#include "program/table_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "support/run_capture.h"
#include "support/scratch_dir.h"

namespace {

constexpr std::size_t kValues = kostrel::core::kEpochRows * kostrel::core::kRowValues;

// The k-th value of the fixture table (0-based): distinct, exact in binary
// and in decimal, of both signs.
double fixture_value(std::size_t k) { return static_cast<double>(k) * 0.25 - 900.0; }

// Writes the first count fixture values, two decimals being enough for multiples of 0.25. The last
// value gets line_end even on a partial line: 7620 values at 7 per line leave 4 on the last one.
std::string fixture_text(std::size_t count, std::size_t per_line, const char* line_end) {
  std::string text;
  char number[32];
  for (std::size_t k = 0; k < count; ++k) {
    std::snprintf(number, sizeof number, "%.2f", fixture_value(k));
    text += number;
    text += ((k + 1) % per_line == 0 || k + 1 == count) ? line_end : "  ";
  }
  return text;
}

// Shared by all the tests here, which lets the captureless lambdas given to capture_run reach it.
kostrel::core::coef_table g_table;

class TableFile : public ::testing::Test {
 protected:
  // Clears what an earlier test loaded; the tests that expect zeros depend on it.
  void SetUp() override { g_table = {}; }
  // Binary mode keeps the line ends exactly as given. The stream closes on return, so the text is
  // in the file before a load starts.
  void write_table(const std::string& text) {
    std::ofstream out(kostrel::core::kTableFileName, std::ios::binary);
    out << text;
  }
  // The loader takes no path, so the table is written under its fixed name in this temporary
  // working directory.
  test_support::scratch_workdir workdir_;
};

TEST_F(TableFile, LayoutsReadTheSame) {
  struct layout_case {
    const char* what;
    std::size_t per_line;
    const char* line_end;
  } const cases[] = {
      {"20 per line, CR LF", 20, "\r\n"}, {"20 per line, LF", 20, "\n"},
      {"one per line", 1, "\n"},          {"7 per line", 7, "\r\n"},
      {"one single line", kValues, "\n"},
  };
  for (const layout_case& c : cases) {
    // Every layout holds the same values, so without this reset a load that stored nothing would
    // pass on the previous case's table.
    g_table = {};
    write_table(fixture_text(kValues, c.per_line, c.line_end));
    kostrel::program::load_coef_table(g_table);
    for (std::size_t k = 0; k < kValues; ++k) {
      ASSERT_EQ(g_table.values[k], fixture_value(k)) << c.what << ", value " << k;
    }
    // Rows count from 1: row 301 starts at index 300 · 20 = 6000, whose value is 6000 · 0.25 - 900
    // = 600.
    EXPECT_EQ(g_table.row(301)[0], fixture_value(300 * 20)) << "row 301 is 1500 AD";
  }
}

TEST_F(TableFile, TextAfterTheLastValueIsNeverRead) {
  std::string text = fixture_text(kValues, 20, "\r\n");
  // Inserted before the final CR LF, so the text shares a line with the last value.
  text.insert(text.size() - 2, " not a number 'x' (");
  text += "garbage on a later line\r\n";
  write_table(text);
  kostrel::program::load_coef_table(g_table);
  EXPECT_EQ(g_table.values[kValues - 1], fixture_value(kValues - 1));
}

TEST_F(TableFile, SlashAfterAHundredValuesLeavesTheRestZero) {
  std::string text = fixture_text(100, 20, "\n");
  // The text after the slash starts again at -900, so reading past the slash would show up as a
  // nonzero value at index 100.
  text += "/\n" + fixture_text(kValues - 100, 20, "\n");
  write_table(text);
  test_support::run_result r = test_support::capture_run([] { kostrel::program::load_coef_table(g_table); });
  EXPECT_FALSE(r.ended) << r.err;
  for (std::size_t k = 0; k < kValues; ++k) {
    ASSERT_EQ(g_table.values[k], k < 100 ? fixture_value(k) : 0.0) << k;
  }
}

TEST_F(TableFile, ShortOrMissingFileEndsTheRunAtTheEndOfFile) {
  const std::string frame = test_support::failure_frame(
      "F6501", ": READ(SCH_coeff_J-41.inp)\r\n- ", "end of file during read");
  struct short_case {
    const char* what;
    bool create;
    std::string text;
  } const cases[] = {
      {"7619 values", true, fixture_text(kValues - 1, 20, "\n")},
      {"an empty file", true, ""},
      {"no file at all", false, ""},
  };
  for (const short_case& c : cases) {
    // Removes the previous case's file, without which the last case would find one.
    std::remove(kostrel::core::kTableFileName);
    if (c.create) write_table(c.text);
    test_support::run_result r =
        test_support::capture_run([] { kostrel::program::load_coef_table(g_table); });
    EXPECT_TRUE(r.ended) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, frame) << c.what;
    // For the missing file this expects an empty one to exist after the failed load, since its
    // text has size 0.
    struct stat st;
    ASSERT_EQ(stat(kostrel::core::kTableFileName, &st), 0) << c.what << ": the table file stays behind";
    EXPECT_EQ(static_cast<std::size_t>(st.st_size), c.text.size()) << c.what << ": unchanged";
  }
}

TEST_F(TableFile, NullValuesLeaveZeros) {
  // The empty place between the commas counts as a value, so three places plus kValues - 3 numbers
  // fill the table, and index 3 receives fixture value 0.
  std::string text = "1.5,,2.5" + std::string("\n") + fixture_text(kValues - 3, 20, "\n");
  write_table(text);
  kostrel::program::load_coef_table(g_table);
  EXPECT_EQ(g_table.values[0], 1.5);
  EXPECT_EQ(g_table.values[1], 0.0);
  EXPECT_EQ(g_table.values[2], 2.5);
  EXPECT_EQ(g_table.values[3], fixture_value(0));
}

}  // namespace
