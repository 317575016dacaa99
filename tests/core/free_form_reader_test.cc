#include "core/free_form_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "program/console.h"
#include "program/failure_report.h"
#include "program/file_connection.h"
#include "program/input_sources.h"
#include "support/free_form_model.h"
#include "support/run_capture.h"
#include "support/scratch_dir.h"

namespace {

using test_support::capture_run;
using test_support::run_result;

// Targets start with this value, so a null value (target untouched) shows.
constexpr double N = -7.25;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One scratch directory per test process, removed with its files at exit.
const std::string& temp_dir() {
  static test_support::scratch_dir dir;
  return dir.path();
}

std::string write_temp_file(const std::string& bytes) {
  static int serial = 0;
  std::string path = temp_dir() + "/in" + std::to_string(++serial) + ".txt";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

struct read_outcome {
  run_result run;
  std::vector<double> targets;
  long long offset = -1;  // position of the input after a read that returned
  std::string path;
  int failure() const {
    if (!run.ended) return 0;
    std::size_t at = run.err.find("error F");
    return at == std::string::npos ? -1 : std::atoi(run.err.c_str() + at + 7);
  }
};

// Where a read left the input: its size less what is still to be read.
long long position_of(kostrel::platform::os_handle h, std::size_t size) {
  std::size_t rest = 0;
  char buf[4096];
  for (std::size_t got; kostrel::platform::read_some(h, buf, sizeof buf, &got) == 0 && got > 0;) rest += got;
  return static_cast<long long>(size - rest);
}

// The file source, on a real file connected by connect_file.
read_outcome read_file(const std::string& bytes, std::size_t count) {
  read_outcome o;
  o.targets.assign(count, N);
  o.path = write_temp_file(bytes);
  kostrel::program::file_connection c;
  o.run = capture_run([&] {
    kostrel::program::connect_file(c, o.path, kostrel::program::file_use::read);
    kostrel::core::free_form_source s;
    kostrel::program::init_file_source(s, c);
    kostrel::core::read_free_form(s, o.targets.data(), count);
    o.offset = position_of(c.handle, bytes.size());
    kostrel::program::close_file(c);
  });
  std::remove(o.path.c_str());
  return o;
}

// The console source with standard input redirected from a file: the
// platform's standard input is that file's handle.
kostrel::platform::os_handle g_redirected_input = kostrel::platform::kNoHandle;
kostrel::platform::os_handle redirected_standard_handle(kostrel::platform::std_channel channel) {
  if (channel == kostrel::platform::std_channel::input) return g_redirected_input;
  return kostrel::platform::system_calls().standard_handle(channel);
}

read_outcome read_redirected(const std::string& bytes, std::size_t count) {
  read_outcome o;
  o.targets.assign(count, N);
  std::string path = write_temp_file(bytes);
  EXPECT_EQ(kostrel::platform::open_to_read(path.c_str(), &g_redirected_input), 0);
  o.run = capture_run([&] {
    kostrel::platform::calls().standard_handle = redirected_standard_handle;
    kostrel::core::free_form_source s;  // a fresh console source
    kostrel::program::init_console_source(s);
    kostrel::core::read_free_form(s, o.targets.data(), count);
    o.offset = position_of(g_redirected_input, bytes.size());
  });
  kostrel::platform::system_calls().close_file(g_redirected_input);
  std::remove(path.c_str());
  return o;
}

// ---- Rules shared by the file and the redirected console -------------------

struct token_case {
  const char* name;
  std::string input;
  std::size_t count;
  std::vector<double> expected;  // when the read returns
  int failure;                   // else the condition's number
};

const std::string k260(259, '0');  // with a "1" after it: a value text of exactly 260

const token_case kTokenCases[] = {
    {"one value", "1900\n", 1, {1900}, 0},
    {"blanks around", "  1900  \n", 1, {1900}, 0},
    {"rest of line dropped", "1900 2000\n", 1, {1900}, 0},
    {"comma ends", "1900,2000\n", 1, {1900}, 0},
    {"blanks tabs commas", "1 2\t3,4\n", 4, {1, 2, 3, 4}, 0},
    {"comma with blanks is one separator", "1 , 2\n", 2, {1, 2}, 0},
    {"two commas enclose a null", "1,,2\n", 3, {1, N, 2}, 0},
    {"blank comma blank comma", "1 , , 2\n", 3, {1, N, 2}, 0},
    {"comma first is a null", ",5\n", 2, {N, 5}, 0},
    {"single comma", ",\n", 1, {N}, 0},
    {"single slash", "/\n", 1, {N}, 0},
    {"slash ends the read", "1 2/ 3\n", 3, {1, 2, N}, 0},
    {"value before slash stored", "1/\n", 2, {1, N}, 0},
    {"comma then line, comma", "1.0,\n,2.0\n", 3, {1, N, 2}, 0},
    {"line end joins comma", "1.0\n,2.0\n", 2, {1, 2}, 0},
    {"blank lines between", "1\n\n  \n\t\n2\n", 2, {1, 2}, 0},
    {"CR LF lines", "1\r\n2\r\n", 2, {1, 2}, 0},
    {"mixed line ends", "1\r\n2\n3\r\n", 3, {1, 2, 3}, 0},
    {"lone CR drops to LF", "1.0\r2.0\n3.0\n", 2, {1, 3}, 0},
    {"lone CR after blank", "1.0 \r2.0\n3.0\n", 2, {1, 3}, 0},
    {"repeat", "3*1500\n", 3, {1500, 1500, 1500}, 0},
    {"repeat beyond count forgotten", "3*1500\n", 1, {1500}, 0},
    {"twenty zeros", "20*0.0\n", 3, {0, 0, 0}, 0},
    {"repeat nulls at line end", "2*\n5\n", 3, {N, N, 5}, 0},
    {"repeat nulls before comma", "2*,5\n", 3, {N, N, 5}, 0},
    {"repeat nulls before slash", "2*/5\n", 3, {N, N, N}, 0},
    {"repeat nulls before blank", "2* 5\n", 3, {N, N, 5}, 0},
    {"1* takes the next value", "1* 5\n", 1, {5}, 0},
    {"1* across a line", "1*\n5\n", 1, {5}, 0},
    {"repeat then slash", "2*5/\n", 3, {5, 5, N}, 0},
    {"repeat with plus", "+3*1\n", 3, {1, 1, 1}, 0},
    {"leading zeros in count", "002*1\n", 2, {1, 1}, 0},
    {"1* then a repeat", "1*2*3\n", 2, {3, 3}, 0},
    {"repeat then next value", "2*1 7\n", 3, {1, 1, 7}, 0},
    {"comma after a repeat is not joined", "1 2*,5\n", 4, {1, N, N, 5}, 0},
    {"repeat after a comma-ended value", "1,2*,5\n", 4, {1, N, N, 5}, 0},
    {"largest count", "2147483647*1\n", 2, {1, 1}, 0},
    {"count zero", "0*5\n", 1, {}, 6502},
    {"no count", "*5\n", 1, {}, 6502},
    {"plus only", "+*5\n", 1, {}, 6502},
    {"second count", "2*3*4\n", 1, {}, 6503},
    {"letter count", "x*5\n", 1, {}, 6101},
    {"negative count", "-2*5\n", 1, {}, 6101},
    {"radix count", "16#A*5\n", 1, {}, 6101},
    {"count too large", "2147483648*1\n", 1, {}, 6100},
    {"count far too large", "99999999999999999999999*1\n", 1, {}, 6100},
    {"count of 2^64 + 5", "18446744073709551621*1\n", 1, {}, 6100},
    {"over-long count", std::string(261, '1') + "*1\n", 1, {}, 6103},
    {"letters", "abc\n", 1, {}, 6103},
    {"bad exponent letter", "1.5Q3\n", 1, {}, 6103},
    {"two points", "1..5\n", 1, {}, 6103},
    {"NAN", "NAN\n", 1, {}, 6103},
    {"quoted", "'1900'\n", 1, {}, 6504},
    {"double quoted", "\"1900\" 5\n", 1, {}, 6504},
    {"empty quote", "'' 5\n", 1, {}, 6504},
    {"quote across lines", "'19\n00' 5\n", 1, {}, 6504},
    {"pair", "(1,2)\n", 1, {}, 6504},
    {"pair after repeat", "2*(1, 2)\n", 1, {}, 6504},
    {"quote inside a value is text", "1'5\n", 1, {}, 6103},
    {"parenthesis inside a value is text", "1(5)\n", 1, {}, 6103},
    {"overflow", "1E400\n", 1, {}, 6102},
    {"underflow is zero", "1E-400\n", 1, {0}, 0},
    {"exponent without letter", "1.5+3 5-1\n", 2, {1500, 0.5}, 0},
    {"negative zero", "-0\n", 1, {-0.0}, 0},
    {"form feed in a value", "1\f2\n", 1, {}, 6103},
    {"NUL in a value", std::string("1\0 2\n", 5), 1, {}, 6103},
    {"text of 260", k260 + "1\n", 1, {1}, 0},
    {"text of 261", "0" + k260 + "1\n", 1, {}, 6103},
    {"exponent making a text of 260", "1E" + k260.substr(2) + "1 2\n", 2, {10, 2}, 0},
    {"exponent making a text of 261", "1E" + k260.substr(1) + "1 2\n", 2, {}, 6103},
    {"text of 1000", std::string(999, '0') + "1\n", 1, {}, 6103},
    // Items that never end within 260 characters end the read there, so an
    // endless input cannot keep one item collecting.
    {"open quote of 300", "'" + std::string(300, 'x'), 1, {}, 6504},
    {"open quote of 300 blank lines", "'" + std::string(300, '\n'), 1, {}, 6504},
    {"open pair of 300 blanks", "(" + std::string(300, ' '), 1, {}, 6504},
    {"closed quote of 200", "'" + std::string(200, 'x') + "' 5\n", 1, {}, 6504},
    {"empty input", "", 1, {}, 6501},
    {"too few values", "1 2\n", 3, {}, 6501},
    {"last line without LF", "1 2", 2, {1, 2}, 0},
    {"last line without LF, rest dropped", "1 2", 1, {1}, 0},
    {"too few, no LF", "1 2", 3, {}, 6501},
    {"only line ends", "\n\r\n\n", 1, {}, 6501},
    {"finishing after 3* needs a line", "3*\n", 1, {}, 6501},
    {"finishing after 3* takes a line", "3*\nbad\n", 1, {N}, 0},
    {"following line never examined", "1 2\n'bad\n", 2, {1, 2}, 0},
    {"rest of the line never examined", "1 2 x*'(\nbad\n", 2, {1, 2}, 0},
    {"slash then junk", "1/ x*'(\n", 3, {1, N, N}, 0},
};

void check_case(const token_case& tc, const read_outcome& o, const char* source) {
  SCOPED_TRACE(std::string(source) + ": " + tc.name);
  EXPECT_EQ(o.failure(), tc.failure) << o.run.err;
  if (tc.failure != 0) {
    EXPECT_EQ(o.run.status, 1);
    return;
  }
  for (std::size_t i = 0; i < tc.count; ++i) {
    EXPECT_TRUE(same_bits(o.targets[i], tc.expected[i])) << i << ": " << o.targets[i];
  }
}

TEST(FreeFormTokens, FileSource) {
  for (const token_case& tc : kTokenCases) check_case(tc, read_file(tc.input, tc.count), "file");
}

TEST(FreeFormTokens, RedirectedConsole) {
  for (const token_case& tc : kTokenCases)
    check_case(tc, read_redirected(tc.input, tc.count), "console");
}

// ---- Chunk boundaries and how far a read looks -----------------------------

TEST(FreeFormChunks, ValueAcrossEveryBlockBoundaryPosition) {
  for (std::size_t start = 1014; start <= 1026; ++start) {
    read_outcome o = read_file(std::string(start, ' ') + "123456.789 42\n", 2);
    EXPECT_EQ(o.failure(), 0) << start;
    EXPECT_EQ(o.targets[0], 123456.789) << start;
    EXPECT_EQ(o.targets[1], 42) << start;
  }
}

TEST(FreeFormChunks, TableLayoutsReadAlike) {
  // 7620 values on one line, one per line, 20 per line with CR LF or mixed
  // line ends, and with blank lines between: the same table.
  std::mt19937_64 rng(7620);
  std::vector<std::string> values;
  for (int i = 0; i < 7620; ++i) {
    values.push_back(std::to_string(static_cast<int>(rng() % 200000) - 100000) + "." +
                     std::to_string(rng() % 10000));
  }
  std::string layouts[4];
  for (std::size_t i = 0; i < values.size(); ++i) {
    bool row_end = i % 20 == 19;
    layouts[0] += " " + values[i];
    layouts[1] += values[i] + "\n";
    layouts[2] += "  " + values[i] + (row_end ? "\r\n" : "");
    layouts[3] += values[i] + (row_end ? (i % 40 == 39 ? "\n\n" : "\r\n\r\n") : ",");
  }
  read_outcome first = read_file(layouts[0], values.size());
  ASSERT_EQ(first.failure(), 0);
  for (const std::string& text : layouts) {
    read_outcome o = read_file(text, values.size());
    ASSERT_EQ(o.failure(), 0);
    EXPECT_EQ(o.targets, first.targets);
  }
  EXPECT_EQ(first.targets[7619], std::strtod(values[7619].c_str(), nullptr));
}

TEST(FreeFormChunks, CrLfSplitByBlockBoundary) {
  // The CR is the last byte of the first block, its LF the first of the next.
  std::string text = std::string(1019, ' ') + "1234\r\n5\n";
  read_outcome o = read_file(text, 2);
  EXPECT_EQ(o.failure(), 0);
  EXPECT_EQ(o.targets[0], 1234);
  EXPECT_EQ(o.targets[1], 5);
}

TEST(FreeFormChunks, LengthMultipleOfBlockWithoutFinalLineFeed) {
  for (std::size_t length : {1024u, 2048u}) {
    std::string text = std::string(length - 4, ' ') + "1234";
    read_outcome one = read_file(text, 1);
    EXPECT_EQ(one.failure(), 0) << length;
    EXPECT_EQ(one.targets[0], 1234) << length;
    EXPECT_EQ(read_file(text, 2).failure(), 6501) << length;
  }
}

TEST(FreeFormChunks, ReadStopsInTheBlockOfTheLastLineEnd) {
  // The line of the last value ends on byte 1023: the next block is never
  // read, however malformed it is.
  std::string text = std::string(1020, ' ') + "1 2\n" + "'junk\n";
  read_outcome o = read_file(text, 2);
  EXPECT_EQ(o.failure(), 0);
  EXPECT_EQ(o.offset, 1024);
  // One byte later, the line end is in the second block.
  o = read_file(" " + text, 2);
  EXPECT_EQ(o.failure(), 0);
  EXPECT_EQ(o.offset, static_cast<long long>(text.size() + 1));
}

TEST(FreeFormChunks, RedirectedConsoleReadsChunksOf132) {
  // A line far longer than a typed line is fine when redirected; the read
  // takes only the chunks up to the line of its value.
  std::string text = std::string(300, ' ') + "77\n" + std::string(300, 'x') + "\n";
  read_outcome o = read_redirected(text, 1);
  EXPECT_EQ(o.failure(), 0);
  EXPECT_EQ(o.targets[0], 77);
  EXPECT_EQ(o.offset, 3 * 132);
}

TEST(FreeFormChunks, RedirectedConsoleCtrlZBeforeLineEnd) {
  const struct {
    std::string input;
    int failure;
  } kCases[] = {
      {"5\x1a\r\n", 6501},                               // Ctrl+Z last before CR LF
      {"\x1a\r\n", 6501},                                // alone on a line
      {"\x1a 1900\r\n", 6103},                           // first on a line: a value text of its own
      {std::string(129, ' ') + "\x1a" + "  5\n", 6501},  // third from the end of a 132-byte chunk
  };
  for (const auto& c : kCases) EXPECT_EQ(read_redirected(c.input, 1).failure(), c.failure);
}

// ---- Against the model of the rules ------------------------------------------

// Clean inputs (numbers, separators, good repeat counts) reach far and
// cross block boundaries; mixed ones mostly end in one of the conditions.
std::string random_input(std::mt19937_64& rng, bool clean) {
  static const char* const kPieces[] = {
      "1",  "-2.5", "3e2",  "1.5+3", ".5",     "0.001", "12345678901234567890",
      "7",  "42.",  " ",    "  ",    "\t",     ",",     ",",
      "/",  "\n",   "\r\n", "\r",    "2*",     "3*",    "1*",
      "0*", "*",    "x",    "'a b'", "(1, 2)", "\"",    "(",
      ")",  "'",    "+",    "-",     "E",      "1E400", "\f",
      // Exponent forms, at the short path's edges and just past them.
      "6.310155D-02", "-9.40225E-01", "+.5d+3", "5.E2", "1234567890123456789E-63",
      "1234567890123456789E-64", "0.0E99", "1.5E", "1.5E3.0", "1e-", "9007199254740993e0"};
  std::string s;
  std::size_t pieces = rng() % (clean ? 600 : 300);
  for (std::size_t i = 0; i < pieces; ++i) {
    unsigned r = static_cast<unsigned>(rng() % 1000);
    if (r < 3) {
      s += std::string(rng() % 1100, ' ');  // move what follows across block boundaries
    } else if (r < 5) {
      s += std::string(250 + rng() % 20, '1');  // near the value text cap
    } else if (clean) {
      // A value (perhaps with a repeat count) and a separator; seldom a slash.
      if (r < 100) s += kPieces[18 + rng() % 3];
      if (r % 16 != 0) s += r % 3 == 0 ? kPieces[35 + rng() % 6] : kPieces[rng() % 9];
      s += kPieces[9 + rng() % 9];
      if (s.back() == '/' && rng() % 16 != 0) s.back() = ' ';
    } else {
      s += kPieces[rng() % std::size(kPieces)];
    }
  }
  return s;
}

void compare_with_model(const char* source, const std::string& input, std::size_t count,
                        const read_outcome& o, std::size_t chunk) {
  test_support::model_result m = test_support::model_read(input, count, N);
  ASSERT_EQ(o.failure(), m.failure) << source << " input: " << testing::PrintToString(input);
  if (m.failure != 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(same_bits(o.targets[i], m.targets[i])) << source << " target " << i;
  }
  // The reader takes whole chunks and no chunk beyond the last byte it needs.
  std::size_t blocks_end = (m.consumed + chunk - 1) / chunk * chunk;
  std::size_t expected = blocks_end < input.size() ? blocks_end : input.size();
  ASSERT_EQ(o.offset, static_cast<long long>(expected))
      << source << " input: " << testing::PrintToString(input);
}

TEST(FreeFormModel, RandomInputsMatchTheModel) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 1500; ++i) {
    bool clean = i % 3 != 0;
    std::string input = random_input(rng, clean);
    std::size_t count = 1 + rng() % (clean ? 600 : 40);
    compare_with_model("file", input, count, read_file(input, count), 1024);
    compare_with_model("console", input, count, read_redirected(input, count), 132);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// ---- Failure reports ---------------------------------------------------------

TEST(FreeFormFailures, ReportBytes) {
  read_outcome o = read_file("1 x\n", 2);
  EXPECT_EQ(o.run.err, "\r\nrun-time error F6103: READ(" + o.path + ")\r\n- invalid number\r\n");
  EXPECT_EQ(o.run.status, 1);
  EXPECT_EQ(o.targets[0], 1);  // assigned before the condition, kept

  o = read_redirected("", 1);
  EXPECT_EQ(o.run.err, "\r\nrun-time error F6501: READ(CON)\r\n- end of file during read\r\n");
}

int failing_read(kostrel::platform::os_handle, void*, std::size_t, std::size_t*) { return EIO; }

bool is_standard_input(kostrel::platform::os_handle h) {
  return h == kostrel::platform::system_calls().standard_handle(kostrel::platform::std_channel::input);
}

int g_interrupts = 0;
int interrupted_then_line(kostrel::platform::os_handle h, void* buf, std::size_t n, std::size_t* got) {
  if (!is_standard_input(h)) return kostrel::platform::system_calls().read_file(h, buf, n, got);
  if (g_interrupts++ < 2) return EINTR;
  std::memcpy(buf, "88\n", 3);
  *got = 3;
  return 0;
}

TEST(FreeFormFailures, ConsoleReadRefusedAndInterrupted) {
  double t = N;
  run_result r = capture_run([&] {
    kostrel::platform::calls().read_file = failing_read;
    kostrel::core::free_form_source s;
    kostrel::program::init_console_source(s);
    kostrel::core::read_free_form(s, &t, 1);
  });
  EXPECT_EQ(r.err, "\r\nrun-time error F6500: READ(CON)\r\n- read failed: " +
                       std::string(std::strerror(EIO)) + "\r\n");

  g_interrupts = 0;
  r = capture_run([&] {
    kostrel::platform::calls().read_file = interrupted_then_line;
    kostrel::core::free_form_source s;
    kostrel::program::init_console_source(s);
    kostrel::core::read_free_form(s, &t, 1);
  });
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(t, 88);
}

// ---- The interactive console -----------------------------------------------
//
// Typed lines are scripted through the platform's read: a terminal would
// deliver them the same way, one line per read, as text and LF, and Ctrl+D
// as a read of 0 bytes. (A real terminal drives the program in the
// end-to-end tests; here each case needs its chunks exactly.)

struct typed_script {
  std::vector<std::string> lines;  // one per Enter; a line without LF is cut by Ctrl+D
  std::size_t line = 0;
  std::size_t pos = 0;
  int reads = 0;
  std::string out_at_first_read;  // standard output as the read first waited
  bool line_open_at_first_read = false;
};
typed_script g_script;

int scripted_read(kostrel::platform::os_handle h, void* buf, std::size_t n, std::size_t* got) {
  if (!is_standard_input(h)) return kostrel::platform::system_calls().read_file(h, buf, n, got);
  typed_script& s = g_script;
  if (s.reads++ == 0) {
    s.out_at_first_read = *test_support::detail::g_out;  // what capture_run has collected
    s.line_open_at_first_read = kostrel::program::line_open();
  }
  *got = 0;
  if (s.line >= s.lines.size()) return 0;  // Ctrl+D
  const std::string& l = s.lines[s.line];
  std::size_t take = std::min(n, l.size() - s.pos);  // a longer line waits for the next read
  std::memcpy(buf, l.data() + s.pos, take);
  s.pos += take;
  if (s.pos == l.size()) {
    ++s.line;
    s.pos = 0;
  }
  *got = take;
  return 0;
}

struct typed_outcome {
  run_result run;
  double target = N;
  int failure = 0;
  bool line_open_after = true;
};

int g_discards = 0;
int counted_discard(kostrel::platform::os_handle) {
  ++g_discards;
  return 0;
}

// One interactive console read after a prompt, as the epoch dialog does it;
// typed lines end in LF (a terminal) or in CR LF (line_end 2: a console).
typed_outcome read_typed(const std::vector<std::string>& lines, std::size_t line_end = 1) {
  typed_outcome o;
  g_script = typed_script();
  g_script.lines = lines;
  g_discards = 0;
  o.run = capture_run(
      [&] {
        kostrel::program::reset_console_for_test(true, line_end);
        kostrel::platform::calls().read_file = scripted_read;
        kostrel::platform::calls().discard_typed_input = counted_discard;
        kostrel::program::put_console_line("Prompt:");
        kostrel::core::free_form_source s;
        kostrel::program::init_console_source(s);
        kostrel::core::read_free_form(s, &o.target, 1);
        o.line_open_after = kostrel::program::line_open();
      },
      true);
  read_outcome parse;
  parse.run = o.run;
  o.failure = parse.failure();
  return o;
}

TEST(FreeFormTypedLines, Answers) {
  const std::string k130 = std::string(126, ' ') + "1900";
  const struct {
    const char* name;
    std::vector<std::string> lines;
    double expected;
    int failure;
    int reads;        // lines taken from the console
    const char* out;  // standard output: an owed line end is written at a failure
  } kCases[] = {
      {"answer", {"1900\n"}, 1900, 0, 1, "Prompt:\r\n"},
      {"blank lines wait", {"\n", " \t \n", "1900\n"}, 1900, 0, 3, "Prompt:\r\n"},
      {"rest of the line discarded", {"1900 2000\n", "5\n"}, 1900, 0, 1, "Prompt:\r\n"},
      {"comma is a null", {",\n"}, N, 0, 1, "Prompt:\r\n"},
      {"slash is a null", {"/\n"}, N, 0, 1, "Prompt:\r\n"},
      {"3* then a line is read and discarded", {"3*\n", "1500\n"}, N, 0, 2, "Prompt:\r\n"},
      {"repeat", {"3*1500\n"}, 1500, 0, 1, "Prompt:\r\n"},
      {"130 characters", {k130 + "\n"}, 1900, 0, 1, "Prompt:\r\n"},
      {"131 characters", {" " + k130 + "\n"}, 0, 6407, 1, "Prompt:\r\n\r\n"},
      {"Ctrl+Z alone", {"\x1a\n"}, 0, 6501, 1, "Prompt:\r\n\r\n"},
      {"Ctrl+Z last", {"1900\x1a\n"}, 0, 6501, 1, "Prompt:\r\n\r\n"},
      {"Ctrl+Z first", {"\x1a 1900\n"}, 0, 6103, 1, "Prompt:\r\n\r\n"},
      {"Ctrl+D at once", {}, 0, 6501, 1, "Prompt:\r\n\r\n"},
      {"Ctrl+D after a line", {"\n"}, 0, 6501, 2, "Prompt:\r\n"},
      {"Ctrl+D ends a line without LF", {"1900"}, 1900, 0, 2, "Prompt:\r\n"},
      {"3* then Ctrl+D", {"3*\n"}, 0, 6501, 2, "Prompt:\r\n"},
      {"unreadable", {"abc\n"}, 0, 6103, 1, "Prompt:\r\n"},
      {"quoted", {"'1900'\n"}, 0, 6504, 1, "Prompt:\r\n"},
      {"failure before the line end", {"2*3*4\n"}, 0, 6503, 1, "Prompt:\r\n\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    typed_outcome o = read_typed(c.lines);
    EXPECT_EQ(o.failure, c.failure) << o.run.err;
    if (c.failure == 0) {
      EXPECT_TRUE(same_bits(o.target, c.expected)) << o.target;
      EXPECT_FALSE(o.line_open_after);  // the typed line has been finished
    }
    EXPECT_EQ(g_script.reads, c.reads);
    EXPECT_EQ(o.run.out, c.out);
  }
}

// A console (Windows) delivers a typed line with CR LF: 130 characters and
// the line end make a read of 132 bytes, and Ctrl+Z is the third byte from
// the end. What is left of a longer line is dropped from the console.
TEST(FreeFormTypedLines, ConsoleLinesEndInCrLf) {
  const std::string k130 = std::string(126, ' ') + "1900";
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::size_t line_end;
    double expected;
    int failure;
    int reads;
    int discards;
  } kCases[] = {
      {"answer", {"1900\r\n"}, 2, 1900, 0, 1, 0},
      {"blank lines wait", {"\r\n", " \t\r\n", "1900\r\n"}, 2, 1900, 0, 3, 0},
      {"rest of the line discarded", {"1900 2000\r\n", "5\r\n"}, 2, 1900, 0, 1, 0},
      {"130 characters", {k130 + "\r\n"}, 2, 1900, 0, 1, 0},
      {"131 characters", {" " + k130 + "\r\n"}, 2, 0, 6407, 1, 1},
      {"300 characters", {std::string(296, ' ') + "1900\r\n"}, 2, 0, 6407, 1, 1},
      {"Ctrl+Z alone", {"\x1a\r\n"}, 2, 0, 6501, 1, 0},
      {"Ctrl+Z last", {"1900\x1a\r\n"}, 2, 0, 6501, 1, 0},
      {"Ctrl+Z first", {"\x1a 1900\r\n"}, 2, 0, 6103, 1, 0},
      {"a terminal: 131 characters", {" " + k130 + "\n"}, 1, 0, 6407, 1, 1},
      {"a terminal: 130 characters and CR LF", {k130 + "\r\n"}, 1, 0, 6407, 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    typed_outcome o = read_typed(c.lines, c.line_end);
    EXPECT_EQ(o.failure, c.failure) << o.run.err;
    if (c.failure == 0) {
      EXPECT_TRUE(same_bits(o.target, c.expected)) << o.target;
      EXPECT_FALSE(o.line_open_after);
    }
    EXPECT_EQ(g_script.reads, c.reads);
    EXPECT_EQ(g_discards, c.discards);
  }
}

TEST(FreeFormTypedLines, OwedLineEndWrittenBeforeTheReadAndClearedAfter) {
  typed_outcome o = read_typed({"1900\n"});
  EXPECT_EQ(g_script.out_at_first_read, "Prompt:\r\n");
  EXPECT_TRUE(g_script.line_open_at_first_read);  // stays set while the read waits
  EXPECT_EQ(o.run.out, "Prompt:\r\n");

  // Cleared: the next console line needs no line end of its own.
  run_result r = capture_run(
      [&] {
        g_script = typed_script();
        g_script.lines = {"3*\n", "\n"};
        kostrel::platform::calls().read_file = scripted_read;
        kostrel::program::put_console_line("Prompt:");
        kostrel::core::free_form_source s;
        kostrel::program::init_console_source(s);
        double t = 0;
        kostrel::core::read_free_form(s, &t, 1);
        EXPECT_FALSE(kostrel::program::line_open());
        kostrel::program::put_console_line(" ");
      },
      true);
  EXPECT_EQ(r.out, "Prompt:\r\n ");
}

TEST(FreeFormTypedLines, EachReadStartsWithAFreshLine) {
  double first = N, second = N;
  run_result r = capture_run(
      [&] {
        g_script = typed_script();
        g_script.lines = {"1 2\n", "3\n"};
        kostrel::platform::calls().read_file = scripted_read;
        kostrel::core::free_form_source s;
        kostrel::program::init_console_source(s);
        kostrel::core::read_free_form(s, &first, 1);
        kostrel::core::read_free_form(s, &second, 1);
      },
      true);
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
}

TEST(FreeFormRedirectedConsole, ReadLeavesTheLineEndOwed) {
  std::string path = write_temp_file("5\n");
  ASSERT_EQ(kostrel::platform::open_to_read(path.c_str(), &g_redirected_input), 0);
  double t = N;
  run_result r = capture_run([&] {
    kostrel::platform::calls().standard_handle = redirected_standard_handle;
    kostrel::program::put_console_line("Prompt:");
    kostrel::core::free_form_source s;
    kostrel::program::init_console_source(s);
    kostrel::core::read_free_form(s, &t, 1);
    EXPECT_TRUE(kostrel::program::line_open());
    kostrel::program::put_console_line(" ");
  });
  kostrel::platform::system_calls().close_file(g_redirected_input);
  std::remove(path.c_str());
  EXPECT_EQ(t, 5);
  EXPECT_EQ(r.out, "Prompt:\r\n ");  // the same bytes as on an interactive console
}

}  // namespace
