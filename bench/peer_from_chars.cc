// The number reading of bench/peer_kostrel.c done with std::from_chars
// instead of strtod: the leading blanks are already skipped; a leading "+",
// which from_chars does not take, is skipped here.
#include <charconv>

extern "C" double peer_parse(const char* p, const char* last, const char** end) {
  const char* start = p + (p != last && *p == '+');
  double v = 0;
  auto [ptr, ec] = std::from_chars(start, last, v);
  *end = ec == std::errc{} ? ptr : p;
  return v;
}
