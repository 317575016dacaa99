// libFuzzer target: any bytes as a text from outside. kostrel::valid_utf8
// must give a text that is its own valid_utf8 (well-formed UTF-8), and
// leave a well-formed text as it is; kostrel::shown_text must give one line
// of printable text: no control byte, no byte that valid_utf8 would
// replace, and where it cut, the start of the whole text's showing and
// "...", of at most 60 characters (counting each \xNN as one, at most 180).
#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string valid = kostrel::valid_utf8(text);
  if (kostrel::valid_utf8(valid) != valid) std::abort();
  if (valid.find("\xef\xbf\xbd") == std::string::npos && text.find("\xef\xbf\xbd") == std::string_view::npos &&
      valid != text)
    std::abort();
  std::string shown = kostrel::shown_text(text);
  for (unsigned char c : shown)
    if (c < 0x20 || c == 0x7f) std::abort();
  if (kostrel::valid_utf8(shown) != shown) std::abort();
  std::string_view body = shown;
  std::string whole = kostrel::shown_text(text, static_cast<std::size_t>(-1));
  if (whole != shown) {  // cut: the start of the whole, then "..."
    if (!body.ends_with("...") || !whole.starts_with(body.substr(0, body.size() - 3))) std::abort();
    body.remove_suffix(3);
  }
  std::size_t characters = 0;
  for (std::size_t i = 0; i < body.size(); ++characters) {
    if (body.substr(i, 2) == "\\x" && i + 4 <= body.size()) {
      i += 4;
      continue;
    }
    auto lead = static_cast<unsigned char>(body[i]);
    i += lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  }
  // An invisible character of up to three bytes is shown as one \xNN each.
  if (characters > 3 * 60) std::abort();
  return 0;
}
