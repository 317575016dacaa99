#include "shortest_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/pow5_128.h"

namespace kostrel::web {
namespace {

using core::kPow5;  // 5^k, k = 0 .. 32
using core::uint128;

// x = digits * 10^exponent, digits > 0.
struct decimal {
  std::uint64_t digits;
  int exponent;
};

// floor(n * 2^e2 * 10^k) with `exact` telling whether nothing was cut, for
// the scales that shortest_exact chooses (the result below 2^64); false
// where the products would not fit in 128 bits.
bool scaled(std::uint64_t n, int e2, int k, std::uint64_t& out, bool& exact) {
  if (k >= 0) {
    if (k > 31) return false;
    const uint128 a = static_cast<uint128>(n) * kPow5.v[k];
    const int shift = e2 + k;
    if (shift >= 0) {
      if (shift > 60) return false;
      out = static_cast<std::uint64_t>(a << shift);
      exact = true;
    } else {
      if (-shift >= 128) return false;
      out = static_cast<std::uint64_t>(a >> -shift);
      exact = (a & ((uint128{1} << -shift) - 1)) == 0;
    }
    return true;
  }
  const int t = -k;
  if (t > 31 || e2 < 0 || e2 > 72) return false;
  const uint128 a = static_cast<uint128>(n) << e2;
  const uint128 halved = a >> t;  // floor(a / 2^t), then / 5^t
  out = static_cast<std::uint64_t>(halved / kPow5.v[t]);
  exact = (a & ((uint128{1} << t) - 1)) == 0 && halved % kPow5.v[t] == 0;
  return true;
}

// The common case in 64-bit words, which every processor has: a 128-bit
// value as two words, a product of two words, sums and a shift down.
struct wide {
  std::uint64_t hi, lo;
};

wide product(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffu)};
}

wide plus(wide a, std::uint64_t b) {
  const std::uint64_t lo = a.lo + b;
  return {a.hi + (lo < a.lo ? 1 : 0), lo};
}

wide minus(wide a, std::uint64_t b) { return {a.hi - (a.lo < b ? 1 : 0), a.lo - b}; }

// floor(a / 2^s) for 0 < s < 128, known to fit in a word, and whether
// nothing was cut.
std::uint64_t shifted_down(wide a, int s, bool& exact) {
  if (s < 64) {
    exact = (a.lo & ((std::uint64_t{1} << s) - 1)) == 0;
    return (a.lo >> s) | (a.hi << (64 - s));
  }
  exact = a.lo == 0 && (a.hi & ((std::uint64_t{1} << (s - 64)) - 1)) == 0;
  return a.hi >> (s - 64);
}

// The shortest digits of x = m2 * 2^e2 (x > 0, finite) in exact integer
// arithmetic: the interval of the texts that read back as x, scaled by 10^k
// to 18 or 19 digits, narrowed a digit at a time while it still holds a
// number with one digit fewer (the digit-removal steps of Ryu, on exact
// floors). False outside about 1e-14 <= x < 2^127.
bool shortest_exact(std::uint64_t m2, int e2, bool lower_closer, decimal& out) {
  const bool accept_bounds = (m2 & 1) == 0;  // a tie reads back to the even significand
  const std::uint64_t mv = 4 * m2, mp = 4 * m2 + 2, mm = 4 * m2 - 1 - (lower_closer ? 0 : 1);
  const int bits = 64 - __builtin_clzll(m2);
  const int e2_top = e2 + bits - 1;                // 2^e2_top <= x < 2^(e2_top+1)
  const int p = (e2_top * 78913) >> 18;            // floor(e2_top log10 2): 10^p <= x < 2 10^(p+1)
  const int k = 17 - p;
  std::uint64_t vr, vp, vm;
  bool vr_exact, vp_exact, vm_exact;
  if (k >= 0 && k <= 27 && e2 - 2 + k < 0) {  // 5^k in a word; the magnitudes of most data
    const std::uint64_t p5 = static_cast<std::uint64_t>(kPow5.v[k]);
    const int s = -(e2 - 2 + k);
    const wide av = product(mv, p5);
    vr = shifted_down(av, s, vr_exact);
    vp = shifted_down(plus(av, 2 * p5), s, vp_exact);
    vm = shifted_down(minus(av, (mv - mm) * p5), s, vm_exact);
  } else if (!scaled(mv, e2 - 2, k, vr, vr_exact) || !scaled(mp, e2 - 2, k, vp, vp_exact) ||
             !scaled(mm, e2 - 2, k, vm, vm_exact)) {
    return false;
  }
  bool vm_trailing_zeros = accept_bounds && vm_exact;
  bool vr_trailing_zeros = vr_exact;
  if (!accept_bounds && vp_exact) --vp;  // the upper bound itself reads back elsewhere
  int removed = 0;
  unsigned last_removed = 0;
  while (vp / 10 > vm / 10) {
    vm_trailing_zeros &= vm % 10 == 0;
    vr_trailing_zeros &= last_removed == 0;
    last_removed = static_cast<unsigned>(vr % 10);
    vr /= 10;
    vp /= 10;
    vm /= 10;
    ++removed;
  }
  if (vm_trailing_zeros) {
    while (vm % 10 == 0) {
      vr_trailing_zeros &= last_removed == 0;
      last_removed = static_cast<unsigned>(vr % 10);
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
  }
  if (vr_trailing_zeros && last_removed == 5 && vr % 2 == 0) last_removed = 4;  // an exact tie goes to even
  out.digits = vr + ((vr == vm && (!accept_bounds || !vm_trailing_zeros)) || last_removed >= 5);
  out.exponent = -k + removed;
  return true;
}

// Whether the text reads back as x.
bool reads_back(const char* text, double x) { return std::strtod(text, nullptr) == x; }

// The same for any finite x > 0, through the C library's exact %e and its
// correctly rounded strtod: for 1, 2, ... digits, the nearest decimal of
// that many digits, or else the one on the other side of x.
decimal shortest_by_search(double x) {
  char text[40];
  for (int n = 1;; ++n) {
    std::snprintf(text, sizeof text, "%.*e", n - 1, x);
    std::uint64_t digits = 0;
    const char* q = text;
    for (; *q != 'e'; ++q)
      if (*q != '.') digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
    const int exponent = std::atoi(q + 1) - (n - 1);
    const double back = std::strtod(text, nullptr);
    if (back == x || n == 17) return {digits, exponent};
    // Below a power of ten the next decimal of n digits is 99...9 at a tenth of the unit.
    std::uint64_t power = 1;
    for (int i = 1; i < n; ++i) power *= 10;
    const bool below_power = back > x && digits == power;
    const std::uint64_t other = back < x ? digits + 1 : below_power ? power * 10 - 1 : digits - 1;
    const int other_exponent = below_power ? exponent - 1 : exponent;
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(other), other_exponent);
    if (reads_back(text, x)) return {other, other_exponent};
  }
}

decimal shortest_decimal(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t m2 = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e2 = (biased == 0 ? 1 : biased) - 1075;
  decimal d;
  if (!shortest_exact(m2, e2, fraction == 0 && biased > 1, d)) d = shortest_by_search(x < 0 ? -x : x);
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

int decimal_length(std::uint64_t v) {
  int n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

char* put(char* first, char* last, const char* text, std::size_t n) {
  if (static_cast<std::size_t>(last - first) < n) return nullptr;
  std::memcpy(first, text, n);
  return first + n;
}

}  // namespace

char* shortest_text(char* first, char* last, double x) {
  char text[40];
  std::size_t n = 0;
  if (std::signbit(x)) text[n++] = '-';
  if (x != x) {
    std::memcpy(text + n, "nan", 3);
    return put(first, last, text, n + 3);
  }
  if (x == 0 || x - x != 0) {  // zero or an infinity
    const char* word = x == 0 ? "0" : "inf";
    std::memcpy(text + n, word, std::strlen(word));
    return put(first, last, text, n + std::strlen(word));
  }
  const decimal d = shortest_decimal(x);
  char digits[20];
  const int count = decimal_length(d.digits);
  std::uint64_t rest = d.digits;
  for (int i = count - 1; i >= 0; --i, rest /= 10) digits[i] = static_cast<char>('0' + rest % 10);
  const int sci_exponent = d.exponent + count - 1;
  const int magnitude = sci_exponent < 0 ? -sci_exponent : sci_exponent;
  const int sci_length = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
  const int fixed_length = d.exponent >= 0 ? count + d.exponent
                           : sci_exponent >= 0 ? count + 1
                                               : 2 + (-sci_exponent - 1) + count;
  if (fixed_length <= sci_length) {
    if (d.exponent > 0) {
      // A whole number shows all its digits, as %f writes them: from 2^53
      // on they are not the shortest ones followed by zeros.
      n += static_cast<std::size_t>(std::snprintf(text + n, sizeof text - n, "%.0f", std::fabs(x)));
    } else if (d.exponent == 0) {
      std::memcpy(text + n, digits, static_cast<std::size_t>(count));
      n += static_cast<std::size_t>(count);
    } else if (sci_exponent >= 0) {
      const int before = sci_exponent + 1;
      std::memcpy(text + n, digits, static_cast<std::size_t>(before));
      n += static_cast<std::size_t>(before);
      text[n++] = '.';
      std::memcpy(text + n, digits + before, static_cast<std::size_t>(count - before));
      n += static_cast<std::size_t>(count - before);
    } else {
      text[n++] = '0';
      text[n++] = '.';
      for (int i = 0; i < -sci_exponent - 1; ++i) text[n++] = '0';
      std::memcpy(text + n, digits, static_cast<std::size_t>(count));
      n += static_cast<std::size_t>(count);
    }
  } else {
    text[n++] = digits[0];
    if (count > 1) {
      text[n++] = '.';
      std::memcpy(text + n, digits + 1, static_cast<std::size_t>(count - 1));
      n += static_cast<std::size_t>(count - 1);
    }
    text[n++] = 'e';
    text[n++] = sci_exponent < 0 ? '-' : '+';
    if (magnitude >= 100) text[n++] = static_cast<char>('0' + magnitude / 100);
    text[n++] = static_cast<char>('0' + magnitude / 10 % 10);
    text[n++] = static_cast<char>('0' + magnitude % 10);
  }
  return put(first, last, text, n);
}

}  // namespace kostrel::web
