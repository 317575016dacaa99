#include "core/fixed_field.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "core/pow10_64.h"
#include "core/pow5_128.h"
#include "core/uint128.h"

namespace kostrel::core {
namespace {

// |x| = 0.D x 10^E, D the 17-digit integer `digits` (10^16 <= D < 10^17,
// trailing zeros kept: they never change a field).
struct decimal_form {
  std::uint64_t digits;
  int exponent;
};

// The first 18 significant digits of the exact expansion of |x| = m 2^q,
// truncated, as s (10^17 <= s < 10^18) with |x| = 0.s... x 10^e. Exact
// integer arithmetic: floor(|x| 10^k) with k chosen so that it has 18 or 19
// digits. Covers about 1e-15 <= |x| < 2^128; returns false outside.
bool leading_digits_fast(std::uint64_t m, int q, std::uint64_t& s, int& e) {
  const int e2 = q + 52;                    // 2^e2 <= |x| < 2^(e2+1)
  const int p = (e2 * 78913) >> 18;         // floor(e2 log10 2): 10^p <= |x| < 2 10^(p+1)
  const int k = 17 - p;
  if (k > 32 || e2 > 127) return false;
  std::uint64_t n;                          // floor(|x| 10^k), in [10^17, 2 10^18)
  if (k >= 0) {
    const uint128 a = static_cast<uint128>(m) * kPow5.v[k];  // |x| 10^k = a 2^(k+q)
    const int shift = k + q;
    n = static_cast<std::uint64_t>(shift >= 0 ? a << shift : a >> -shift);
  } else {
    const uint128 a = static_cast<uint128>(m) << q;  // q > 0 here: |x| >= 10^18
    n = static_cast<std::uint64_t>((a >> -k) / kPow5.v[-k]);
  }
  if (n >= kPow10[18]) {
    s = n / 10;
    e = p + 2;
  } else {
    s = n;
    e = p + 1;
  }
  return true;
}

// The same for any finite non-zero |x|. A double has at most 767
// significant digits, so scientific notation with 770 places after the
// point is the exact expansion; its first 18 digits are read off.
void leading_digits_exact(double ax, std::uint64_t& s, int& e) {
  char buf[800];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 770);
  assert(r.ec == std::errc{} && buf[1] == '.' && buf[772] == 'e');
  (void)r;
  s = static_cast<std::uint64_t>(buf[0] - '0');
  for (int i = 2; i < 19; ++i) s = s * 10 + static_cast<std::uint64_t>(buf[i] - '0');
  int exp10 = 0;  // "e", a sign, then at least two digits
  std::from_chars(buf + 774, r.ptr, exp10);
  e = (buf[773] == '-' ? -exp10 : exp10) + 1;
}

// The decimal form: 17 significant digits, half-up on the 18th of the
// exact expansion (never from a shortest or correctly rounded form, whose
// last digit is not the truncated one).
decimal_form to_decimal_form(double ax) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(ax);
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t s = 0;
  int e = 0;
  if (biased == 0 ||
      !leading_digits_fast((bits & ((1ull << 52) - 1)) | (1ull << 52), biased - 1075, s, e)) {
    leading_digits_exact(ax, s, e);
  }
  std::uint64_t d = s / 10 + (s % 10 >= 5 ? 1 : 0);
  if (d == kPow10[17]) {
    d = kPow10[16];
    ++e;
  }
  return {d, e};
}

// What a field shows, before placement: the sign, I digits before the point
// (negative: -I zeros after it), T digits in all, taken from `digits[0 ..
// count)` and then zeros.
struct shown_digits {
  bool negative = false;
  long long integer_digits = 0;  // I
  long long total_digits = 0;    // T
  int count = 0;                 // digits held, at most 17
  char digits[17];
};

// Writes v as exactly `count` decimal digits.
void put_digits(std::uint64_t v, int count, char* out) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

// The digit budget, a value too small to show, and the half-up rounding to
// T digits (at most 16 significant).
shown_digits round_to_field(double x, int decimals) {
  shown_digits f;
  const long long d = decimals;
  if (x == 0) {
    f.total_digits = d;
    return f;
  }
  const decimal_form df = to_decimal_form(std::fabs(x));
  if (df.exponent < -d) {  // below 10^-(d+1): zero, and never "-"
    f.integer_digits = -d;
    return f;
  }
  f.negative = std::signbit(x);
  f.integer_digits = df.exponent;
  f.total_digits = df.exponent + d;
  const int n = static_cast<int>(std::min(f.total_digits, 16LL));
  const std::uint64_t cut = kPow10[17 - n];
  std::uint64_t kept = df.digits / cut;
  f.count = n;
  if (df.digits % cut >= cut / 2) {  // the (n+1)-th digit is 5 or more
    if (++kept == kPow10[n]) {  // carried out of the first digit: "1" and n zeros
      ++f.count;
      ++f.integer_digits;
      ++f.total_digits;
    }
  } else if (n == 0) {
    f.negative = false;  // nothing left to show
  }
  put_digits(kept, f.count, f.digits);
  return f;
}

// Appends `length` digits of the field's digit stream from position `from`:
// the rounded digits, then zeros.
char* put_stream(const shown_digits& f, long long from, long long length, char* p) {
  const long long held = std::clamp(f.count - from, 0LL, length);
  if (held > 0) std::memcpy(p, f.digits + from, static_cast<std::size_t>(held));
  std::memset(p + held, '0', static_cast<std::size_t>(length - held));
  return p + length;
}

// The text, right-aligned in the field or replaced by
// asterisks. Its length is known before a byte is written, so any width and
// number of decimals go straight to `out`.
bool lone_zero(const shown_digits& f) { return f.integer_digits == 0 && f.total_digits == 0; }

long long text_length(const shown_digits& f) {
  const long long zeros = std::max(-f.integer_digits, 0LL);
  return (f.negative ? 1 : 0) + (lone_zero(f) ? 1 : 0) + 1 + zeros + f.total_digits;
}

void place(const shown_digits& f, long long width, char* out) {
  const long long lead = std::max(f.integer_digits, 0LL);
  const long long zeros = std::max(-f.integer_digits, 0LL);
  const long long length = text_length(f);
  if (length > width) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(width - length));
  p += width - length;
  if (f.negative) *p++ = '-';
  if (lone_zero(f)) *p++ = '0';
  p = put_stream(f, 0, lead, p);
  *p++ = '.';
  std::memset(p, '0', static_cast<std::size_t>(zeros));
  p += zeros;
  put_stream(f, lead, f.total_digits - lead, p);
}

}  // namespace

void format_fixed(double x, int width, int decimals, char* out) {
  assert(std::isfinite(x) && width >= 1 && decimals >= 0);
  place(round_to_field(x, decimals), width, out);
}

void append_fixed(std::string& out, double x, int decimals) {
  assert(std::isfinite(x) && decimals >= 0);
  const shown_digits f = round_to_field(x, decimals);
  const long long length = text_length(f);
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length));
  place(f, length, out.data() + at);
}

}  // namespace kostrel::core
