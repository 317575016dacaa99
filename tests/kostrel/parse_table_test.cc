// Reading tables through the library: what it reads, and the error each
// fault gives, with the place and text of the offending item.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <future>
#include <thread>

#include <cmath>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "kostrel/kostrel.h"
#include <kostrel/text.h>
#include "support/numbered_table.h"
#include "support/scratch_dir.h"
#include "support/utf16_text.h"

namespace {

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
  std::string message;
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
       "t.inp:1:1: invalid number '777777777777777777777777777777777777777777777777777777777777...'"},
      {"raw bytes shown escaped", std::string("1 \xef\xbb\xbf" "12\xff") + '\0' + "x 3", "F6103",
       "t.inp:1:3: invalid number '\\xef\\xbb\\xbf12\\xff\\x00x'"},
      {"empty", "", "F6501", "t.inp: the table ended after 0 of 7620 numbers"},
      {"short", "1 2 3\n", "F6501", "t.inp: the table ended after 3 of 7620 numbers"},
      {"short with repeats", "10*1 ,, 2", "F6501", "t.inp: the table ended after 12 of 7620 numbers"},
  };
  for (const error_case& c : cases)
    expect_error([&] { (void)kostrel::parse_table(c.text, "t.inp"); }, c.code, c.message, c.what);
}

TEST(ParseTable, ReadsByTheFreeFormRules) {
  kostrel::table t = kostrel::parse_table(test_support::numbered_table(), "full");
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

// A table saved with a byte order mark (UTF-8, UTF-16 of either order) is
// the same table, bit for bit; its messages count lines and columns in
// the text after the mark.
TEST(ParseTable, ATextWithAByteOrderMarkIsTheSameTable) {
  const std::string text = test_support::numbered_table();
  const std::u16string wide(text.begin(), text.end());
  const std::string plain = kostrel::parse_table(text, "t.inp").bytes();
  test_support::scratch_workdir wd;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8", "\xef\xbb\xbf" + text},
      {"UTF-16 little-endian", test_support::utf16(wide, false)},
      {"UTF-16 big-endian", test_support::utf16(wide, true)},
      {"a Ctrl+Z line after the table", text + "\x1a\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kostrel::parse_table(c.bytes, "t.inp").bytes(), plain) << c.what;
    std::ofstream("marked.inp", std::ios::binary) << c.bytes;
    EXPECT_EQ(kostrel::load_table("marked.inp").bytes(), plain) << c.what;
  }
  expect_error([] { (void)kostrel::parse_table("\xef\xbb\xbf" "1 2\n3 abc 5\n", "t.inp"); }, "F6103",
               "t.inp:2:3: invalid number 'abc'", "UTF-8 mark");
  expect_error([] { (void)kostrel::parse_table(test_support::utf16(u"1 2\n3 abc 5\n", false), "t.inp"); }, "F6103",
               "t.inp:2:3: invalid number 'abc'", "UTF-16 mark");
  // A Ctrl+Z line ends the text, as it ends a list.
  expect_error([] { (void)kostrel::parse_table("1 2\n\x1a\n3 4\n", "t.inp"); }, "F6501",
               "t.inp: the table ended after 2 of 7620 numbers", "Ctrl+Z line");
}

TEST(LoadTable, FileFaultsAndNothingCreated) {
  test_support::scratch_workdir wd;
  std::ofstream("table.inp") << test_support::numbered_table();
  EXPECT_EQ(kostrel::load_table("table.inp").source(), "table.inp");
  std::ofstream("bad.inp") << "1 2\n\n  3 4 x5\n";
  // Items that begin in one 64 KiB block of the file and end in the next,
  // or lie blocks after the start.
  std::ofstream("straddle.inp") << std::string(65533, ' ') + "q12345 7\n";
  std::ofstream("far.inp") << std::string(140000, ' ') + "\n\n  z1\n";
  ASSERT_EQ(mkdir("dir.inp", 0755), 0);
  ASSERT_EQ(symlink("loop.inp", "loop.inp"), 0);

  const error_case cases[] = {
      {"missing", "missing.inp", "F6416", "missing.inp: file not found"},
      {"directory", "dir.inp", "F6414", "dir.inp: access to the file refused: it is a directory"},
      {"symlink loop", "loop.inp", "F6416", "loop.inp: file not found"},
      {"malformed", "bad.inp", "F6103", "bad.inp:3:7: invalid number 'x5'"},
      {"across two blocks", "straddle.inp", "F6103", "straddle.inp:1:65534: invalid number 'q12345'"},
      {"blocks after the start", "far.inp", "F6103", "far.inp:3:3: invalid number 'z1'"},
      // An endless device of NUL bytes: the first value runs past 260
      // characters, as the program reads it.
      {"endless device", "/dev/zero", "F6103",
       "/dev/zero:1:1: invalid number '" + [] {
         std::string nuls;
         for (int i = 0; i < 60; ++i) nuls += "\\x00";
         return nuls;
       }() + "...'"},
  };
  for (const error_case& c : cases)
    expect_error([&] { (void)kostrel::load_table(c.text); }, c.code, c.message, c.what);
  struct stat st;
  EXPECT_NE(lstat("missing.inp", &st), 0) << "loading a missing table must not create it";
}

// What follows the line of the last number is never read: a table followed
// by more than the read bound loads, and so does a pipe whose writer keeps
// it open after the table; the bound holds where the table has not ended.
TEST(LoadTable, ReadsUpToTheLineOfTheLastNumberOnly) {
  test_support::scratch_workdir wd;
  const std::string table = test_support::numbered_table();
  {
    std::ofstream("long.inp") << table << "more text\n";
  }
  ASSERT_EQ(truncate("long.inp", off_t{80} << 20), 0);  // 80 MiB, NUL bytes after the text
  EXPECT_EQ(kostrel::load_table("long.inp").row(381)[19], 7619.5);

  ASSERT_EQ(mkfifo("open.fifo", 0600), 0);
  std::promise<void> loaded;
  std::thread writer([&] {
    int fd = open("open.fifo", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, table.data(), table.size()), static_cast<ssize_t>(table.size()));
    loaded.get_future().wait();  // the pipe stays open until the table is loaded
    close(fd);
  });
  EXPECT_EQ(kostrel::load_table("open.fifo").row(1)[0], 0.5);
  loaded.set_value();
  writer.join();

  // Blank lines without end: the table never comes.
  ASSERT_EQ(mkfifo("blank.fifo", 0600), 0);
  std::thread blanks([] {
    signal(SIGPIPE, SIG_IGN);
    int fd = open("blank.fifo", O_WRONLY);
    std::string lines(65536, '\n');
    while (write(fd, lines.data(), lines.size()) > 0) {
    }
    close(fd);
  });
  expect_error([] { (void)kostrel::load_table("blank.fifo"); }, "F6500",
               "blank.fifo: read failed: more than 64 MiB before the table's last number", "endless blank lines");
  blanks.join();
}

// A table moved from is the same table: its accessors and evaluate work.
TEST(Table, MovedFromStaysUsable) {
  kostrel::table t = kostrel::parse_table(test_support::numbered_table(), "moved");
  kostrel::table u = std::move(t);
  kostrel::table v = kostrel::parse_table("7620*1", "other");
  v = std::move(u);
  for (const kostrel::table* x : {&t, &u, &v}) {
    EXPECT_EQ(x->source(), "moved");
    EXPECT_EQ(x->values()[20], 20.5);
    EXPECT_EQ(x->evaluate(1500).values[0], kostrel::parse_table(test_support::numbered_table()).evaluate(1500).values[0]);
  }
}

// Epochs changed by another thread during a bulk evaluate (as a user's
// array may be): every call gives values or kostrel::error, never a crash.
TEST(Evaluate, EpochsChangedDuringTheCall) {
  kostrel::table t = kostrel::parse_table(test_support::numbered_table());
  std::vector<double> epochs(4096, 1000.0), values(9 * 4096), errors(9 * 4096);
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), -1e300, 1e300, 1000.0};
    for (std::size_t i = 0; !stop.load(std::memory_order_relaxed); ++i)
      std::atomic_ref<double>(epochs[(i * 7919) % epochs.size()]).store(bad[i % 4], std::memory_order_relaxed);
  });
  int failures = 0;
  for (int round = 0; round < 400; ++round) {
    try {
      t.evaluate(epochs, values, errors);
    } catch (const kostrel::error& e) {
      EXPECT_EQ(e.code(), "E0001");
      ++failures;
    }
  }
  stop = true;
  flipper.join();
  EXPECT_GT(failures, 0);
}

TEST(Evaluate, EpochsOutsideTheModel) {
  kostrel::table t = kostrel::parse_table(test_support::numbered_table());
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
  std::vector<double> first_bad = {2000, 5};
  expect_error([&] { t.evaluate(first_bad, std::span(values).first(18), std::span(errors).first(18)); }, "E0001",
               "epoch 2000 at index 0 is outside 0..1900 AD", "first epoch");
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
      {"NUL shown", std::string("15\0 00", 6), "F6103", "'15\\x00 00': invalid number"},
      {"byte order mark shown", "\xef\xbb\xbf" "1250", "F6103", "'\\xef\\xbb\\xbf1250': invalid number"},
  };
  for (const error_case& c : errors)
    expect_error([&] { (void)kostrel::parse_number(c.text); }, c.code, c.message, c.what);
  // A default view: a null pointer and no bytes.
  expect_error([] { (void)kostrel::parse_number(std::string_view()); }, "F6103", "'': invalid number", "null view");
}

// Texts from outside in messages: readable, on one line, cut short.
TEST(ShownText, EscapesWhatDoesNotPrintAndCuts) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"1250", "1250"},
      {std::string("15\0 00", 6), "15\\x00 00"},
      {"\xef\xbb\xbf" "1250", "\\xef\\xbb\\xbf1250"},       // a byte order mark
      {"t\xff<&\">.inp", "t\\xff<&\">.inp"},              // not UTF-8
      {"K\xc3\xb6ln \xe2\x80\x94", "K\xc3\xb6ln \xe2\x80\x94"}, // UTF-8 stays as it is
      {"\xc3", "\\xc3"},                                 // a cut sequence
      {"\xc0\xaf", "\\xc0\\xaf"},                         // an overlong form
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a surrogate
      {"a\tb\r\n\x7f", "a\\x09b\\x0d\\x0a\\x7f"},
      {"\xe2\x80\x8b\xc2\x85", "\\xe2\\x80\\x8b\\xc2\\x85"},   // zero-width space, NEL
      {std::string(60, 'a'), std::string(60, 'a')},
      {std::string(61, 'a'), std::string(60, 'a') + "..."},
      {std::string(70, '\0'), [] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += "\\x00";
         return s + "...";
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(kostrel::shown_text(c.text), c.shown) << c.shown;
  EXPECT_EQ(kostrel::shown_text("abcdef", 3), "abc...");
}

TEST(Library, NamesAndVersion) {
  EXPECT_EQ(kostrel::version(), "1.0.0");
  const char* names[] = {"g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22"};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(kostrel::coefficient_names[i], names[i]);
}

}  // namespace
