// Test support: an exact reading of a number's text, for differential tests
// of kostrel::core::convert_number_text.
//
// It applies the reading's rules with exact integer arithmetic (GMP): the
// syntax, the 24 significant digits and the exponent limits, the cut of M to
// its leading 64 bits when E is not 0, then the EXACT value M * 10^E (where
// the conversion under test rounds its powers and products to 80 bits), and
// the final rounding rule on the whole infinite binary expansion: up one unit
// when the first discarded bit is 1 and any later one from the third on is 1.
//
// Besides the result it says whether the exact value lies within 1e-6 unit in
// the last place of a point where that rule changes its mind (a half: below
// or at it down, above it up; a three-quarter: exactly at it down, on either
// side up): there the 80-bit computation may land on either side. And whether
// the result is subnormal, where the conversion's last bit is its own.
// Header-only; slow (allocates); for tests and fuzz targets only.
#pragma once

#include <gmp.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/gmp_values.h"
#include "core/number_text.h"

namespace test_support {

struct exact_reading {
  kostrel::core::number_status status = kostrel::core::number_status::invalid;
  double value = 0;            // when status is ok
  bool near_boundary = false;  // within 1e-6 ulp of a half or a three-quarter
  bool subnormal = false;      // 0 < exact value < 2^-1022, not far below 2^-1074
  bool below_2_53 = false;     // exact magnitude below 2^53
  bool normal = false;         // exact magnitude at least 2^-1022
  std::string m;               // the digits of M (the whole used, zeros dropped)
  long e10 = 0;                // E
  int digits_of_value = 0;     // significant digits of the text's own value
};

namespace exact_detail {

using test_support::mpz;

inline bool digit(char c) { return c >= '0' && c <= '9'; }

// The parts of a text that has the number syntax; false when it has not.
struct parts {
  bool negative = false;
  std::string integer, fraction;
  long exponent = 0;
};

inline bool take_digits(std::string_view t, std::size_t& i, std::string& out) {
  std::size_t start = i;
  while (i < t.size() && digit(t[i])) out += t[i++];
  return i > start;
}

inline bool split(std::string_view t, parts& s) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) s.negative = t[i++] == '-';
  take_digits(t, i, s.integer);
  if (i < t.size() && t[i] == '.') take_digits(t, ++i, s.fraction);
  if (s.integer.empty() && s.fraction.empty()) return false;
  if (i == t.size()) return true;
  std::string letters = "EeDd";
  if (letters.find(t[i]) != std::string::npos) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  } else if (t[i] == '+' || t[i] == '-') {
    ++i;
  } else {
    return false;
  }
  bool negative = t[i - 1] == '-';
  std::string x;
  if (!take_digits(t, i, x) || i != t.size()) return false;
  for (char c : x) {
    s.exponent = s.exponent * 10 + (c - '0');
    if (s.exponent > 5200) s.exponent = 5201;  // the accumulator's cap
  }
  if (negative) s.exponent = -s.exponent;
  return true;
}

// |f - target| < 1e-6 with f = rem/den, target = k/4.
inline bool near(const mpz_t rem, const mpz_t den, unsigned k) {
  mpz a, b;
  mpz_mul_ui(a.v, rem, 4);
  mpz_submul_ui(a.v, den, k);
  mpz_abs(a.v, a.v);
  mpz_mul_ui(a.v, a.v, 1000000);
  mpz_mul_ui(b.v, den, 4);
  return mpz_cmp(a.v, b.v) < 0;
}

// Rounds num/den > 0 to a double by the final rounding rule; false on
// overflow. Sets the flags of r.
inline bool round_exact(const mpz_t num, const mpz_t den, exact_reading& r, double& out) {
  // e = floor(log2(num/den))
  long e = static_cast<long>(mpz_sizeinbase(num, 2)) - static_cast<long>(mpz_sizeinbase(den, 2));
  mpz a, b;
  auto scaled = [&](long s) {  // a = num * 2^s, b = den
    mpz_set(a.v, num);
    mpz_set(b.v, den);
    if (s >= 0) mpz_mul_2exp(a.v, a.v, s);
    else mpz_mul_2exp(b.v, b.v, -s);
  };
  scaled(-e);
  if (mpz_cmp(a.v, b.v) < 0) --e;
  r.below_2_53 = e < 53;
  r.normal = e >= -1022;
  r.subnormal = e < -1022 && e >= -1080;
  long s = 52 - (e < -1022 ? -1022 : e);  // the last kept bit has weight 2^-s
  scaled(s);
  mpz q, rem, t;
  mpz_fdiv_qr(q.v, rem.v, a.v, b.v);
  r.near_boundary = near(rem.v, b.v, 2) || near(rem.v, b.v, 3);
  mpz_mul_ui(t.v, rem.v, 4);
  mpz two_rem, three_den;
  mpz_mul_ui(two_rem.v, rem.v, 2);
  mpz_mul_ui(three_den.v, b.v, 3);
  bool up = mpz_cmp(two_rem.v, b.v) > 0 && mpz_cmp(t.v, three_den.v) != 0;
  if (up) mpz_add_ui(q.v, q.v, 1);
  // q < 2^54 here; q * 2^-s as a double is exact.
  auto kept = static_cast<std::uint64_t>(mpz_get_ui(q.v));
  if (kept == (std::uint64_t{1} << 53)) kept >>= 1, --s;
  if (52 - s > 1023) return false;
  if (kept == 0) {
    out = 0;
    return true;
  }
  int binade = 63 - std::countl_zero(kept);  // kept = 2^binade + ...
  long exponent = binade - s;                 // of the leading bit
  std::uint64_t bits;
  if (exponent >= -1022) {
    bits = (static_cast<std::uint64_t>(exponent + 1023) << 52) |
           ((kept << (52 - binade)) & ((std::uint64_t{1} << 52) - 1));
  } else {
    bits = kept;  // s == 1074: kept counts units of 2^-1074
  }
  out = std::bit_cast<double>(bits);
  return true;
}

}  // namespace exact_detail

inline exact_reading exact_number_reading(std::string_view text) {
  using namespace exact_detail;
  exact_reading r;
  parts s;
  if (!split(text, s)) return r;
  r.status = kostrel::core::number_status::ok;
  double sign = s.negative ? -1.0 : 1.0;
  std::string all = s.integer + s.fraction;
  std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) {
    r.value = sign * 0.0;
    return r;
  }
  std::string significant = all.substr(first);
  r.digits_of_value = static_cast<int>(significant.find_last_not_of('0') + 1);
  std::string used = significant.substr(0, 24);
  used.erase(used.find_last_not_of('0') + 1);
  r.m = used;
  // The last used digit stands at the place 10^(integer length - 1 - index).
  long last_index = static_cast<long>(first + used.size() - 1);
  r.e10 = static_cast<long>(s.integer.size()) - 1 - last_index + s.exponent;
  if (r.e10 > 5200) {
    r.status = kostrel::core::number_status::overflow;
    return r;
  }
  if (r.e10 < -5200) {
    r.value = sign * 0.0;
    return r;
  }
  mpz num, den;
  mpz_set_str(num.v, used.c_str(), 10);
  long bits = static_cast<long>(mpz_sizeinbase(num.v, 2));
  if (r.e10 != 0 && bits > 64) {  // M cut to its leading 64 bits
    mpz_fdiv_q_2exp(num.v, num.v, bits - 64);
    mpz_mul_2exp(num.v, num.v, bits - 64);
  }
  mpz_set_ui(den.v, 1);
  mpz p;
  mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(r.e10 < 0 ? -r.e10 : r.e10));
  mpz_mul(r.e10 >= 0 ? num.v : den.v, r.e10 >= 0 ? num.v : den.v, p.v);
  double magnitude = 0;
  if (!round_exact(num.v, den.v, r, magnitude)) {
    r.status = kostrel::core::number_status::overflow;
    return r;
  }
  r.value = sign * magnitude;
  return r;
}

}  // namespace test_support
