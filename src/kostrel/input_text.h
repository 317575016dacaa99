// An input's bytes as UTF-8 text, taken as spreadsheets and editors on every
// system write it (no system call here: the library's tables, the series'
// lists and sample tables, the page and the tool share it):
//   - a UTF-8 byte order mark at the start is dropped;
//   - a UTF-16 byte order mark at the start (FF FE little-endian, FE FF
//     big-endian: PowerShell's `>`, a spreadsheet's "Unicode text") makes
//     the rest UTF-16, converted to UTF-8 here (a unit that is not part of
//     a well-formed pair, or an odd last byte, becomes U+FFFD);
//   - a line that holds Ctrl+Z (0x1A) alone ends the text, nothing after
//     it is taken (the end of a list typed at a Windows console), and a
//     Ctrl+Z as the very last byte is dropped (old editors end a file so).
//
// input_text: take() the bytes piece by piece as they come (false once the
// text has ended: read no more; whatever comes after, finish() too, adds
// nothing), then finish(); the text goes to the function given, piece by
// piece. decoded_text(bytes): the same for bytes
// in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kostrel {

namespace detail {
class ctrl_z_end;
class utf16_to_utf8;
}  // namespace detail

class input_text {
 public:
  explicit input_text(const std::function<void(std::string_view)>& take);
  input_text(const input_text&) = delete;
  input_text& operator=(const input_text&) = delete;
  ~input_text();

  bool take(std::string_view bytes);
  void finish();

 private:
  std::size_t judge(std::string_view s, bool at_end);

  std::unique_ptr<detail::ctrl_z_end> text_;
  bool known_ = false;
  std::string start_;
  std::unique_ptr<detail::utf16_to_utf8> utf16_;
};

std::string decoded_text(std::string_view bytes);

}  // namespace kostrel
