// Reading tables through the library: what it reads, and the error each
// fault gives, with the place and text of the offending item.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "kostrel/kostrel.h"
#include "support/scratch_dir.h"

namespace {

// 7620 numbers, 20 to a line: entry k (from 0) is k + 0.5.
std::string full_table() {
  std::string text;
  for (std::size_t k = 0; k < kostrel::table_values; ++k) {
    text += std::to_string(k) + ".5";
    text += (k + 1) % 20 == 0 ? "\n" : " ";
  }
  return text;
}

// Runs `call`, which must throw a kostrel::error with this code and message.
template <typename Call>
void expect_error(Call call, const std::string& code, const std::string& message, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << what << ": no error";
  } catch (const kostrel::error& e) {
    EXPECT_EQ(e.code(), code) << what;
    EXPECT_EQ(std::string(e.what()), message) << what;
  }
}

struct error_case {
  const char* what;
  std::string text;
  const char* code;
  const char* message;
};

TEST(ParseTable, EachFaultNamesItsPlaceAndText) {
  const error_case cases[] = {
      {"letters", "1 2\n3 abc 5\n", "F6103", "t.inp:2:3: invalid number 'abc'"},
      {"column counted from 1", "abc", "F6103", "t.inp:1:1: invalid number 'abc'"},
      {"CR LF lines", "1\r\n2\r\n  1.5Q3\r\n", "F6103", "t.inp:3:3: invalid number '1.5Q3'"},
      {"overflow", "1 1E400", "F6102", "t.inp:1:3: number overflow '1E400'"},
      {"count zero", "0*5", "F6502", "t.inp:1:1: repeat count is zero '0*5'"},
      {"no count", "1, *5", "F6502", "t.inp:1:4: repeat count is zero '*5'"},
      {"second count", "2*3*4", "F6503", "t.inp:1:3: second repeat count '3*4'"},
      {"letter count", "x*5", "F6101", "t.inp:1:1: invalid repeat count 'x*5'"},
      {"count too large", "2147483648*1", "F6100", "t.inp:1:1: repeat count too large '2147483648*1'"},
      {"quoted", "1 '1.5' 2", "F6504", "t.inp:1:3: wrong kind of item where a number is expected ''1.5''"},
      {"pair", "(1,2)", "F6504", "t.inp:1:1: wrong kind of item where a number is expected '(1,2)'"},
      {"control character", std::string("1 2\x01 3"), "F6103", "t.inp:1:3: invalid number '2\\x01'"},
      {"long text shown cut", std::string(300, '7'), "F6103",
       "t.inp:1:1: invalid number '7777777777777777777777777777777777777777...'"},
      {"empty", "", "F6501", "t.inp: the table ended after 0 of 7620 numbers"},
      {"short", "1 2 3\n", "F6501", "t.inp: the table ended after 3 of 7620 numbers"},
      {"short with repeats", "10*1 ,, 2", "F6501", "t.inp: the table ended after 12 of 7620 numbers"},
  };
  for (const error_case& c : cases)
    expect_error([&] { (void)kostrel::parse_table(c.text, "t.inp"); }, c.code, c.message, c.what);
}

TEST(ParseTable, ReadsByTheFreeFormRules) {
  kostrel::table t = kostrel::parse_table(full_table(), "full");
  EXPECT_EQ(t.source(), "full");
  EXPECT_EQ(t.row(1)[0], 0.5);
  EXPECT_EQ(t.row(381)[19], 7619.5);
  EXPECT_EQ(t.values()[20], 20.5);

  // A slash ends the read; a null value leaves its entry 0; text after the
  // line of the last number is never read.
  kostrel::table s = kostrel::parse_table("1,,3 /", "slash");
  EXPECT_EQ(s.values()[0], 1.0);
  EXPECT_EQ(s.values()[1], 0.0);
  EXPECT_EQ(s.values()[2], 3.0);
  EXPECT_EQ(s.values()[7619], 0.0);
  kostrel::table r = kostrel::parse_table("7620*1.5d0 rest of the line\nnot read: abc\n");
  EXPECT_EQ(r.source(), "<text>");
  EXPECT_EQ(r.values()[7619], 1.5);

  for (std::size_t bad : {std::size_t{0}, std::size_t{382}})
    expect_error([&] { (void)t.row(bad); }, "E0002", "row " + std::to_string(bad) + " is outside 1..381",
                 "row " + std::to_string(bad));
}

TEST(LoadTable, FileFaultsAndNothingCreated) {
  test_support::scratch_workdir wd;
  std::ofstream("table.inp") << full_table();
  EXPECT_EQ(kostrel::load_table("table.inp").source(), "table.inp");
  std::ofstream("bad.inp") << "1 2\n\n  3 4 x5\n";
  mkdir("dir.inp", 0755);
  symlink("loop.inp", "loop.inp");

  const error_case cases[] = {
      {"missing", "missing.inp", "F6416", "missing.inp: file not found"},
      {"directory", "dir.inp", "F6414", "dir.inp: access to the file refused: it is a directory"},
      {"symlink loop", "loop.inp", "F6416", "loop.inp: file not found"},
      {"malformed", "bad.inp", "F6103", "bad.inp:3:7: invalid number 'x5'"},
      // An endless device is read up to a bound far above any table.
      {"endless device", "/dev/zero", "F6500", "/dev/zero: read failed: the file is larger than 64 MiB"},
  };
  for (const error_case& c : cases)
    expect_error([&] { (void)kostrel::load_table(c.text); }, c.code, c.message, c.what);
  struct stat st;
  EXPECT_NE(lstat("missing.inp", &st), 0) << "loading a missing table must not create it";
}

TEST(Evaluate, EpochsOutsideTheModel) {
  kostrel::table t = kostrel::parse_table(full_table());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double epoch;
    const char* message;
  } cases[] = {
      {-1.0, "epoch -1 is outside 0..1900 AD"},
      {1900.0000000000002, "epoch 1900.0000000000002 is outside 0..1900 AD"},
      {-0.0 - 1e-300, "epoch -1e-300 is outside 0..1900 AD"},
      {nan, "epoch nan is not a number"},
      {std::numeric_limits<double>::infinity(), "epoch inf is outside 0..1900 AD"},
  };
  for (const auto& c : cases) expect_error([&] { (void)t.evaluate(c.epoch); }, "E0001", c.message, c.message);
  EXPECT_NO_THROW((void)t.evaluate(-0.0));

  // The series is checked whole before anything is computed.
  std::vector<double> epochs = {0, 5, 2000, -3}, values(36, 7.0), errors(36, 7.0);
  expect_error([&] { t.evaluate(epochs, values, errors); }, "E0001",
               "epoch 2000 at index 2 is outside 0..1900 AD", "series");
  EXPECT_EQ(values[0], 7.0);
  std::vector<double> too_few(35);
  expect_error([&] { t.evaluate(epochs, too_few, errors); }, "E0003",
               "evaluate: 4 epochs need 36 values and errors", "spans too small");
}

TEST(ParseNumber, TheProgramsSyntaxAndConversion) {
  const struct {
    const char* text;
    double value;
  } numbers[] = {
      {"1502.5", 1502.5}, {"1.5d3", 1500.0}, {"1.5+3", 1500.0}, {"5-1", 0.5}, {".5", 0.5}, {"+7", 7.0},
      // 24 significant digits take part: a text a little above the midpoint
      // of 1502.5 and 1502.5 + 2^-42 is 1502.5 (strtod: the upper double).
      {"1502.5000000000001136868377216160297393798828126", 1502.5},
  };
  for (const auto& n : numbers) EXPECT_EQ(kostrel::parse_number(n.text), n.value) << n.text;
  EXPECT_TRUE(std::signbit(kostrel::parse_number("-0")));
  const error_case errors[] = {
      {"letters", "abc", "F6103", "'abc': invalid number"},
      {"blank", " 5", "F6103", "' 5': invalid number"},
      {"empty", "", "F6103", "'': invalid number"},
      {"INF", "INF", "F6103", "'INF': invalid number"},
      {"hex", "0x10", "F6103", "'0x10': invalid number"},
      {"overflow", "1E400", "F6102", "'1E400': number overflow"},
  };
  for (const error_case& c : errors)
    expect_error([&] { (void)kostrel::parse_number(c.text); }, c.code, c.message, c.what);
}

TEST(Library, NamesAndVersion) {
  EXPECT_EQ(kostrel::version(), "1.0.0");
  const char* names[] = {"g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22"};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(kostrel::coefficient_names[i], names[i]);
}

}  // namespace
