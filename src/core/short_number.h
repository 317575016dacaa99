// The short path of the number reading: the common shape of a number's
// text read and converted in one pass, for the conversion and for the
// free-form reader's scan, which reads its values where they lie.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/extended80.h"
#include "core/pow10_table.h"
#include "core/pow10_64.h"
#include "core/uint128.h"

namespace kostrel::core::detail {

constexpr int kHeadDigits = 19;  // digits that always fit in 64 bits

inline bool is_sign(char c) { return c == '+' || c == '-'; }
inline bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The digits of an explicit exponent from p on, their value in x; past
// `limit` the value is taken as limit + 1. Returns the byte after them.
inline const char* exponent_digits(const char* p, const char* end, int limit, int& x) {
  int v = 0;
  for (; p != end; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    v = v * 10 + static_cast<int>(digit);
    v = v > limit ? limit + 1 : v;
  }
  x = v;
  return p;
}

// m > 0 without its trailing zeros, their count added to `zeros`.
template <typename Count>
inline std::uint64_t drop_zeros(std::uint64_t m, Count& zeros) {
  while (m % 10 == 0) m /= 10, ++zeros;
  return m;
}

// ---- The short shape ---------------------------------------------------------
//
// Most texts are [sign] digits [. digits] [exponent] with at most 19 digits
// in the mantissa, leading zeros included, and a small exponent: a table
// written with "%.5f" or with "%.7E" or Fortran's "D" format. Such a text is
// read in one pass, a word of eight bytes per run of digits where the bytes
// are at hand, and converted by the general steps specialised to it (see
// convert_short).

constexpr bool kWordDigits = std::endian::native == std::endian::little;
constexpr std::uint64_t kZeroChars = 0x3030303030303030u;  // '0' in each byte

// The digit values of eight bytes, the first byte lowest, each less '0':
// the top bit of a byte of the mask is set when it is no digit. Exact up to
// the first such byte, since borrows and carries only run upward from it.
inline std::uint64_t non_digits(std::uint64_t t) {
  return ((t + 0x7676767676767676u) | t) & 0x8080808080808080u;
}

// The whole number of eight digit values, the first the most significant.
inline std::uint64_t eight_digits(std::uint64_t t) {
  t = t * 10 + (t >> 8);  // pairs of digits in every other byte
  constexpr std::uint64_t kPairs = 0x000000FF000000FFu;
  constexpr std::uint64_t kHigh = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t kLow = 1 + (std::uint64_t{10000} << 32);
  return (((t & kPairs) * kHigh) + (((t >> 16) & kPairs) * kLow)) >> 32;
}

// The digits of a mantissa: M, their count and how many stand before
// the point.
struct short_digits {
  std::uint64_t m = 0;
  int n = 0;
  int integer = 0;
};

inline std::uint64_t load_bytes(const char* p) {
  std::uint64_t t;
  std::memcpy(&t, p, sizeof t);
  return t;
}

inline std::uint64_t load_digit_values(const char* p) { return load_bytes(p) - kZeroChars; }

// The number of the k (0 to 8) lowest digit values of t.
inline std::uint64_t leading_digits(std::uint64_t t, int k) {
  std::uint64_t kept = k == 8 ? t : t & ((std::uint64_t{1} << (8 * k)) - 1);
  return eight_digits(kept << ((64 - 8 * k) & 63));  // leading zero digits below
}

// Appends the run of digits at p to d; stops early, with n past 19, when
// the text cannot be of the short shape.
inline const char* take_digits(const char* p, const char* end, short_digits& d) {
  if constexpr (kWordDigits) {
    while (end - p >= 8 && d.n <= kHeadDigits) {
      std::uint64_t t = load_digit_values(p);
      std::uint64_t mask = non_digits(t);
      int k = mask == 0 ? 8 : std::countr_zero(mask) >> 3;  // digits before any other byte
      d.m = d.m * kPow10[k] + leading_digits(t, k);
      d.n += k;
      p += k;
      if (k < 8) return p;
    }
  }
  for (; p != end && d.n <= kHeadDigits; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    d.m = d.m * 10 + digit;
    ++d.n;
  }
  return p;
}

// Digits [. digits] at p, by runs of digits.
inline const char* scan_long_digits(const char* p, const char* end, short_digits& d) {
  p = take_digits(p, end, d);
  d.integer = d.n;
  if (p != end && *p == '.') p = take_digits(p + 1, end, d);
  return p;
}

// The number of the k (0 to 7) lowest digit values of t.
inline std::uint64_t short_run(std::uint64_t t, int k) {
  return eight_digits((t << 1) << (63 - 8 * k));  // leading zero digits below, none for k = 0
}

// The same for the usual text, fewer than 8 digits on either side of the
// point with 8 bytes at hand after each start: one word per side; and
// when the digits of both sides number at most 7, one word of them with
// the point taken out (the bytes before the point from the word at p, the
// rest from the word one byte later) and one conversion. Without a branch
// on the lengths, which vary from one value to the next. Returns nullptr
// when the text is not of that kind, `d` then holding nothing of use.
[[gnu::always_inline]] inline const char* scan_short_digits(const char* p, const char* end, short_digits& d) {
  if (!kWordDigits || end - p < 9) return nullptr;
  std::uint64_t a = load_digit_values(p);
  std::uint64_t a_mask = non_digits(a);
  if (a_mask == 0) return nullptr;
  int k1 = std::countr_zero(a_mask) >> 3;
  const char* q = p + k1;
  d.integer = k1;
  if (*q != '.') {
    d.n = k1;
    d.m = short_run(a, k1);
    return q;
  }
  // Joined as bytes and only then made digit values: the point's borrow
  // would run into the digit after it.
  std::uint64_t before = (std::uint64_t{1} << (8 * k1)) - 1;  // the bytes before the point
  std::uint64_t joined = ((load_bytes(p) & before) | (load_bytes(p + 1) & ~before)) - kZeroChars;
  std::uint64_t joined_mask = non_digits(joined);
  if (joined_mask != 0) {
    int n = std::countr_zero(joined_mask) >> 3;  // k1 or more
    d.n = n;
    d.m = short_run(joined, n);
    return p + n + 1;
  }
  if (end - (q + 1) < 8) return nullptr;
  std::uint64_t b = load_digit_values(q + 1);
  std::uint64_t b_mask = non_digits(b);
  if (b_mask == 0) return nullptr;
  int k2 = std::countr_zero(b_mask) >> 3;
  d.n = k1 + k2;
  d.m = short_run(a, k1) * kPow10[k2] + short_run(b, k2);
  return q + 1 + k2;
}

// An exponent at p, E/e/D/d [sign] digits or sign digits with 1 to 5
// digits, its value in x; the byte after it, or nullptr when no digit or
// more than five follow the letter or sign (a short text stays short: at
// most 28 characters in all). Its magnitude is taken as 100 once it
// passes 99: the digits of a short mantissa and its trailing zeros move E
// by at most 19 either way, so E then lies beyond +-63 whatever the true
// exponent.
inline const char* scan_short_exponent(const char* p, const char* end, int& x) {
  p += is_exponent_letter(*p);
  bool negative = false;
  if (p != end && is_sign(*p)) negative = *p++ == '-';
  const char* start = p;
  int v = 0;
  p = exponent_digits(p, end, 99, v);
  x = negative ? -v : v;
  return static_cast<std::size_t>(p - start - 1) < 5 ? p : nullptr;
}

inline bool starts_exponent(char c) { return is_exponent_letter(c) || is_sign(c); }

// The last product of the scaling, v * f, and the rounding of it to a
// double's 53 bits, both decided from the leading 64 bits of v.hi * f.hi
// where those settle them; false, with `bits` unchanged, where they do not
// (about 1.4% of values), for the full product to decide.
//
// Why they settle them: let Y be v.hi * f.hi shifted so that its top bit is
// bit 127, as the product's leading 1 is moved to the top. The exact product
// is Y plus less than 2^66 + 2 in the same units (what v.lo and f.lo add);
// rounding it to 80 bits keeps its bits 127 to 48 and adds at most 2^48. So
// the 80-bit value r lies in [Y less its bits below 48, Y + 2^66 + 2^48 + 2],
// and r's bits 72 to 64, read as a number c_r, are Y's c or up to 5 more,
// while r's bits from 73 up are Y's, whenever c lies in 1 to 0x1FA: adding
// then carries no further than bit 72. And c_r is not 0, so some bit of r
// from the third below its 53 kept bits on is 1 (bits 72 to 48). The final
// rule therefore adds one unit exactly when the first cut bit, bit 74, is 1.
inline bool last_product_bits(const extended80& v, const pow10_80& f, std::uint64_t& bits) {
  uint128 y = static_cast<uint128>(v.hi) * f.hi;
  auto top = static_cast<std::uint64_t>(y >> 64);
  std::uint64_t n = (top >> 63) ^ 1;  // shift the leading 1 to the top
  top = (top << n) | ((static_cast<std::uint64_t>(y) >> 63) & n);
  std::uint64_t c = top & 0x1FF;
  if (c - 1 >= 0x1FA) return false;
  // The leading bit of the 53 stands at 2^(e2 of v and f + 159 - n); as in
  // normal_bits, the implicit bit adds 1 to the exponent field.
  auto exponent = static_cast<std::uint64_t>(v.e2 + f.e2 + 159 - static_cast<int>(n) + 1022);
  bits = (exponent << 52) + (top >> 11) + ((top >> 10) & 1);
  return true;
}

// The same from the full product, where the leading bits leave it open.
// Apart, so that the usual path keeps its values in registers.
[[gnu::noinline, gnu::cold]] inline std::uint64_t full_product_bits(extended80 v, const pow10_80& f) {
  multiply<false>(v, f);
  return normal_bits(v);
}

// The factors of E for |E| <= 63, indexed by E + 63: the power of each
// non-zero base-8 digit of |E|, the last one to be applied in `last` (null
// for E = 0), the one before it, if any, in `first`.
struct short_scale {
  const pow10_80* first;
  const pow10_80* last;
};

constexpr int kShortExponent = 63;

constexpr auto kShortScales = [] {
  std::array<short_scale, 2 * kShortExponent + 1> scales{};
  for (int e10 = -kShortExponent; e10 <= kShortExponent; ++e10) {
    const pow10_80* table = e10 < 0 ? pow10_negative : pow10_positive;
    int k = e10 < 0 ? -e10 : e10;
    int low = k & 7, high = k >> 3;
    short_scale& s = scales[static_cast<std::size_t>(e10 + kShortExponent)];
    s = {nullptr, nullptr};
    if (high != 0) s = {low != 0 ? &table[low] : nullptr, &table[8 + high]};
    else if (low != 0) s.last = &table[low];
  }
  return scales;
}();

// M * 10^E by the general steps, for 0 < M < 2^64 and |E| <= 63 with the
// trailing zeros of M already in E; false, with `out` unchanged, for any
// other E. The general steps then come down to these: M is exact in 64
// bits, so the cut changes nothing; |E| has at most two base-8 digits, so
// at most two factors, a zero digit's factor exactly 1 and skipped; and
// M * 10^E lies within [10^-63, 2^64 * 10^63], far inside the normal range,
// so no range check is needed and the last step is the normal rounding.
[[gnu::always_inline]] inline bool convert_short(std::uint64_t m, int e10, bool negative, double& out) {
  auto index = static_cast<unsigned>(e10 + kShortExponent);
  if (index >= kShortScales.size()) return false;
  const short_scale& scale = kShortScales[index];
  int lz = std::countl_zero(m);
  extended80 v{m << lz, 0, -lz - 16};
  std::uint64_t bits;
  if (scale.last == nullptr) {
    bits = normal_bits(v);  // M itself, rounded to 53 bits
  } else {
    if (scale.first != nullptr) multiply<true>(v, *scale.first);
    if (!last_product_bits(v, *scale.last, bits)) bits = full_product_bits(v, *scale.last);
  }
  out = with_sign(bits, negative);
  return true;
}

// The common shape alone: [sign] digits [. digits] [exponent] with at most
// 19 digits in the mantissa (leading zeros included), at most 5 in the
// exponent, and a decimal exponent E of at most 63 either way, read from p
// on and not beyond end.
// Returns the first byte after it, `out` holding the value convert_number_text
// gives that text, or nullptr (`out` unchanged) when the text at p does not
// start that way. What follows the shape is the caller's to judge: "1.5E3.0"
// stops at the second ".".
[[gnu::always_inline]] inline const char* parse_short_number(const char* p, const char* end, double& out) {
  if (p == end) return nullptr;
  bool negative = *p == '-';
  p += is_sign(*p);  // no branch: signs come and go at random in a table
  short_digits d;
  const char* q = scan_short_digits(p, end, d);
  if (q == nullptr) {
    d = short_digits{};
    q = scan_long_digits(p, end, d);
  }
  if (d.n == 0 || d.n > kHeadDigits) return nullptr;
  int x = 0;
  if (q != end && starts_exponent(*q)) {
    q = scan_short_exponent(q, end, x);
    if (q == nullptr) return nullptr;
  }
  if (d.m == 0) {
    out = negative ? -0.0 : 0.0;  // whatever the exponent
    return q;
  }
  int e10 = d.integer - d.n + x;
  std::uint64_t m = drop_zeros(d.m, e10);
  return convert_short(m, e10, negative, out) ? q : nullptr;
}

}  // namespace kostrel::core::detail
