// Prints "<the double's 16 hex digits> <std::to_chars' shortest text>" for
// every double of the corpus (shortest_text_corpus.h), one per line. Built
// natively, it is libstdc++'s to_chars; built for the page, the page's own
// (web/compat/std_gaps.h): the two outputs must be the same bytes.
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "compat/shortest_text_corpus.h"

int main() {
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  kostrel::web::for_each_corpus_double([](double x) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, x);
    std::printf("%016" PRIx64 " %.*s\n", std::bit_cast<std::uint64_t>(x), static_cast<int>(r.ptr - text), text);
  });
  return std::fflush(stdout) == 0 ? 0 : 1;
}
