// The series tool's input as text (input_file.h), read from a real pipe
// both in one write and one byte to a write, so that every rule also holds
// where a read ends inside a byte order mark, a UTF-16 unit, a surrogate
// pair, a CR LF or next to a Ctrl+Z.
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "input_file.h"
#include "series/series_errors.h"
#include "support/utf16_text.h"

namespace kostrel::series_tool {
namespace {

using namespace kostrel::series;

// `bytes` through a pipe, `piece` bytes to a write, as read_text gives it.
std::string text_of(const std::string& bytes, std::size_t piece, std::size_t limit = SIZE_MAX) {
  ::signal(SIGPIPE, SIG_IGN);  // a text that ends early leaves the writer a closed pipe
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      std::size_t n = std::min(piece, bytes.size() - at);
      if (::write(fds[1], bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
    ::close(fds[1]);
  });
  std::string text;
  try {
    read_text(fds[0], "in", limit, [&](std::string_view part) { text.append(part); });
  } catch (...) {
    ::close(fds[0]);  // the writer's next write fails instead of waiting
    writer.join();
    throw;
  }
  ::close(fds[0]);
  writer.join();
  return text;
}

using test_support::utf16;

TEST(InputText, MarksUtf16AndCtrlZWhereverTheReadsEnd) {
  const std::string fffd = "\xef\xbf\xbd";
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"1500\n", "1500\n"},
      {"", ""},
      {"\xef\xbb\xbf" "1500\n", "1500\n"},
      {"\xef\xbb\xbf", ""},
      {"\xef\xbb" "1", "\xef\xbb" "1"},  // not a whole mark: bytes as they are
      {"\xff", "\xff"},
      {"\xfe", "\xfe"},
      {"1\xef\xbb\xbf", "1\xef\xbb\xbf"},  // a mark only at the start
      {utf16(u"A\u00e9\u20ac\U0001F600\r\n", false), "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\r\n"},
      {utf16(u"A\u00e9\u20ac\U0001F600\r\n", true), "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\r\n"},
      {utf16(u"\xdc00x\xd800", false), fffd + "x" + fffd},  // lone surrogates
      {utf16(u"\xd800\xd800\xdc00", true), fffd + "\xf0\x90\x80\x80"},
      {utf16(u"x", false) + "y", "x" + fffd},  // an odd last byte
      {utf16(u"\xd800", false) + "y", fffd + fffd},
      {utf16(u"", false), ""},
      // Ctrl+Z alone on a line ends the text; last, it is dropped;
      // anywhere else it is a byte like any other.
      {"1500\r\n\x1a\r\n1600\r\n", "1500\r\n"},
      {"1500\n\x1a\n1600\n", "1500\n"},
      {"1500\r\x1a\r1600\r", "1500\r"},
      {"\x1a\n1600\n", ""},
      {"1500\n\x1a", "1500\n"},
      {"1500\x1a", "1500"},
      {"\x1a", ""},
      {"1500\x1a\n", "1500\x1a\n"},
      {"\x1a" "1500\n", "\x1a" "1500\n"},
      {"x\x1a\x1a", "x\x1a"},
      {"\n\x1a\x1a\n", "\n\x1a\x1a\n"},
      {utf16(u"1500\r\n\x1a\r\n1600", false), "1500\r\n"},
      {utf16(u"1500\x1a", true), "1500"},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
      EXPECT_EQ(text_of(c.bytes, piece), c.text) << "piece " << piece << ": " << testing::PrintToString(c.bytes);
    }
  }
}

TEST(InputText, MoreThanTheBoundIsARunFailure) {
  EXPECT_EQ(text_of(std::string(10, 'x'), 4, 10), std::string(10, 'x'));
  try {
    text_of(std::string(11, 'x'), 4, 10);
    ADD_FAILURE() << "no failure";
  } catch (const run_failure& e) {
    EXPECT_STREQ(e.what(), "in: more than 10 bytes");
  }
}

}  // namespace
}  // namespace kostrel::series_tool
