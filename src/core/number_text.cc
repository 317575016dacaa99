// Conversion of a number's text to a double: the digits are scanned into the
// whole number M of at most 24 significant digits and its power of ten E,
// M * 10^E is formed in an extended format with an 80-bit significand, one
// power of ten per base-8 digit of E, and the result is rounded to 53 bits
// by the reading's own rule. All per-number work is in fixed-width integers.
#include "core/number_text.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/extended80.h"
#include "core/pow10_table.h"
#include "core/short_number.h"
#include "core/pow10_64.h"
#include "core/uint128.h"

namespace kostrel::core {
namespace detail {
namespace {

constexpr int kUsedDigits = 24;  // significant digits that take part
constexpr int kExponentLimit = 5200;

// The text taken apart: M is head * 10^(used - 19) + tail.
struct decimal_text {
  bool negative = false;
  std::uint64_t head = 0;      // significant digits 1 to 19
  std::uint64_t tail = 0;      // significant digits 20 to 24
  std::ptrdiff_t digits = 0;   // all significant digits, ignored ones too
  std::ptrdiff_t integer = 0;  // significant digits before the point
  std::ptrdiff_t zeros = 0;    // zeros between the point and the first significant digit
  int exponent = 0;            // explicit exponent, its magnitude capped at 5201
};

// Appends the digits at p to the significant digits of d; digits beyond the
// 24th are only counted, since they still place the point.
const char* scan_digits(const char* p, const char* end, decimal_text& d) {
  std::ptrdiff_t n = d.digits;
  std::uint64_t head = d.head, tail = d.tail;
  for (; p != end; ++p) {
    unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    if (n < kHeadDigits) {
      head = head * 10 + digit;
    } else if (n < kUsedDigits) {
      tail = tail * 10 + digit;
    }
    ++n;
  }
  d.digits = n, d.head = head, d.tail = tail;
  return p;
}

const char* skip_zeros(const char* p, const char* end) {
  while (p != end && *p == '0') ++p;
  return p;
}

// [sign] digits [. digits] | [sign] . digits; nullptr when no digit stands.
const char* scan_mantissa(const char* p, const char* end, decimal_text& d) {
  if (p != end && is_sign(*p)) d.negative = *p++ == '-';
  const char* start = p;
  p = scan_digits(skip_zeros(p, end), end, d);
  d.integer = d.digits;
  bool any_digit = p != start;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    if (d.digits == 0) {
      p = skip_zeros(p, end);
      d.zeros = p - fraction;
    }
    p = scan_digits(p, end, d);
    any_digit = any_digit || p != fraction;
  }
  return any_digit ? p : nullptr;
}

// Nothing, or E/e/D/d [sign] digits, or sign digits, up to the end.
bool scan_exponent(const char* p, const char* end, decimal_text& d) {
  if (p == end) return true;
  char c = *p;
  bool letter = is_exponent_letter(c);
  if (!letter && !is_sign(c)) return false;
  p += letter;
  bool negative = false;
  if (p != end && is_sign(*p)) negative = *p++ == '-';
  const char* start = p;
  int x = 0;
  p = exponent_digits(p, end, kExponentLimit, x);
  d.exponent = negative ? -x : x;
  return p != start && p == end;
}

// M of 20 to 24 digits, head * 10^(used - 19) + tail, perhaps with zeros to
// drop; cut to its leading 64 bits unless E is 0.
extended80 long_significand(const decimal_text& d, std::ptrdiff_t& e10) {
  std::ptrdiff_t used = d.digits < kUsedDigits ? d.digits : kUsedDigits;
  int tail_digits = static_cast<int>(used - kHeadDigits);
  std::uint64_t head = d.head, tail = d.tail;
  if (tail == 0) {
    e10 += tail_digits;
    head = drop_zeros(head, e10);
    int lz = std::countl_zero(head);
    return {head << lz, 0, -lz - 16};
  }
  while (tail % 10 == 0) tail /= 10, --tail_digits, ++e10;
  uint128 m = static_cast<uint128>(head) * kPow10[tail_digits] + tail;
  int bits = bit_length(m);
  uint128 sig = m << (80 - bits);  // M has at most 80 bits
  std::uint64_t lo = e10 == 0 ? static_cast<std::uint64_t>(sig) & 0xFFFF : 0;
  return {static_cast<std::uint64_t>(sig >> 16), lo, bits - 80};
}

// M as an extended80 value, the trailing zeros of the used digits moved into
// e10: exact when E is 0, else cut to its leading 64 bits.
extended80 significand(const decimal_text& d, std::ptrdiff_t& e10) {
  if (d.digits > kHeadDigits) return long_significand(d, e10);
  std::uint64_t m = drop_zeros(d.head, e10);
  int lz = std::countl_zero(m);
  return {m << lz, 0, -lz - 16};
}

// One factor per base-8 digit of |e10|, lowest first; a zero digit's
// factor is exactly 1. M comes cut to 64 bits, so the first product is
// the short one.
void scale(extended80& v, std::ptrdiff_t e10) {
  const pow10_80* table = e10 > 0 ? pow10_positive : pow10_negative;
  unsigned k = static_cast<unsigned>(e10 > 0 ? e10 : -e10);
  multiply<true>(v, table[k & 7]);
  for (unsigned g = 8; (k >>= 3) != 0; g += 8) multiply<false>(v, table[g + (k & 7)]);
}

// The double of v: 53 bits in the normal range, fewer below it, where the
// same rule rounds the subnormal (a carry reaching 2^52 lands on the
// smallest normal); beyond the largest finite double after rounding is
// overflow.
number_status to_double(const extended80& v, bool negative, double& out) {
  int e = v.e2 + 79;  // v lies in [2^e, 2^(e+1))
  if (e > 1023) return number_status::overflow;
  std::uint64_t bits;
  if (e >= -1022) {
    // The implicit bit of the 53 adds 1 to the exponent field, a carry 1 more.
    bits = (static_cast<std::uint64_t>(e + 1022) << 52) + round_bits(v, 53);
    if (bits >= 0x7FF0000000000000u) return number_status::overflow;
  } else {
    bits = e >= -1075 ? round_bits(v, e + 1075) : 0;
  }
  out = std::bit_cast<double>(bits | static_cast<std::uint64_t>(negative) << 63);
  return number_status::ok;
}

}  // namespace
}  // namespace detail

number_status convert_number_text(const char* first, const char* last, double& out) {
  using namespace detail;
  // An empty text is no number, whatever its pointer (a null one too).
  if (first == last) return number_status::invalid;
  double value = 0;
  if (parse_short_number(first, last, value) == last) {
    out = value;
    return number_status::ok;
  }
  decimal_text d;
  const char* p = scan_mantissa(first, last, d);
  if (p == nullptr || !scan_exponent(p, last, d)) return number_status::invalid;
  double zero = d.negative ? -0.0 : 0.0;
  if (d.digits == 0) {
    out = zero;  // an all-zero mantissa, whatever the exponent
    return number_status::ok;
  }
  std::ptrdiff_t used = d.digits < kUsedDigits ? d.digits : kUsedDigits;
  std::ptrdiff_t e10 = d.integer - d.zeros - used + d.exponent;
  extended80 v = significand(d, e10);
  if (e10 > kExponentLimit) return number_status::overflow;
  if (e10 < -kExponentLimit) {
    out = zero;
    return number_status::ok;
  }
  if (e10 != 0) scale(v, e10);
  return to_double(v, d.negative, out);
}

}  // namespace kostrel::core
