// Test support: the reading of a number's text carried out step by step as
// the rules state it, with exact integer arithmetic (GMP), for differential
// tests of kostrel::core::convert_number_text that leave no case out.
//
// Where exact_number_reading takes the exact value M * 10^E, this one
// repeats the reading's own computation: M cut to its leading 64 bits
// unless E is 0; one power of ten per non-zero base-8 digit of |E|, each
// the nearest value with an 80-bit significand (computed here from the
// exact power, not taken from the program's table); each product rounded
// to 80 bits, up only when the discarded part exceeds one half; then the
// final rule at 53 bits, or at the subnormal grid 2^-1074 below the normal
// range: up one unit when the first cut bit is 1 and some cut bit from the
// third on is 1. Every result, near a rounding boundary or subnormal, must
// then be the program's bit for bit.
// Header-only; slow (allocates); for tests and fuzz targets only.
#pragma once

#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/exact_number_reference.h"
#include "support/gmp_values.h"
#include "core/number_text.h"

namespace test_support {

// num/den > 0 rounded to nearest with an 80-bit significand:
// num/den ~ sig * 2^e2 with 2^79 <= sig < 2^80; returns e2.
inline long nearest_80_bits(const mpz_t num, const mpz_t den, mpz_t sig) {
  long e2 = static_cast<long>(mpz_sizeinbase(num, 2)) - static_cast<long>(mpz_sizeinbase(den, 2)) - 80;
  mpz a, b;
  for (;;) {
    mpz_set(a.v, num);
    mpz_set(b.v, den);
    if (e2 >= 0) mpz_mul_2exp(b.v, b.v, static_cast<unsigned long>(e2));
    else mpz_mul_2exp(a.v, a.v, static_cast<unsigned long>(-e2));
    mpz_fdiv_qr(sig, a.v, a.v, b.v);
    std::size_t n = mpz_sizeinbase(sig, 2);
    if (n == 80) break;
    e2 += n > 80 ? 1 : -1;
  }
  mpz_mul_2exp(a.v, a.v, 1);
  if (mpz_cmp(a.v, b.v) > 0) mpz_add_ui(sig, sig, 1);
  if (mpz_sizeinbase(sig, 2) > 80) {
    mpz_fdiv_q_2exp(sig, sig, 1);
    ++e2;
  }
  return e2;
}

namespace stepwise_detail {

// sig * 2^e2 with sig cut to its leading `bits` bits, the rest dropped.
inline void cut(mpz_t sig, long& e2, long bits) {
  long extra = static_cast<long>(mpz_sizeinbase(sig, 2)) - bits;
  if (extra > 0) {
    mpz_fdiv_q_2exp(sig, sig, static_cast<unsigned long>(extra));
    e2 += extra;
  }
}

// sig * 2^e2 rounded to 80 bits, up only above one half.
inline void round_80(mpz_t sig, long& e2) {
  long extra = static_cast<long>(mpz_sizeinbase(sig, 2)) - 80;
  if (extra <= 0) return;
  mpz rest, half;
  mpz_fdiv_r_2exp(rest.v, sig, static_cast<unsigned long>(extra));
  mpz_setbit(half.v, static_cast<unsigned long>(extra - 1));
  mpz_fdiv_q_2exp(sig, sig, static_cast<unsigned long>(extra));
  e2 += extra;
  if (mpz_cmp(rest.v, half.v) > 0) mpz_add_ui(sig, sig, 1);
  cut(sig, e2, 80);  // a carry to 2^80 leaves a zero bit
}

// sig * 2^e2 (sig > 0) to a double by the final rule; false beyond the
// largest finite double.
inline bool final_rounding(const mpz_t sig, long e2, double& out) {
  long lead = static_cast<long>(mpz_sizeinbase(sig, 2)) - 1 + e2;  // weight of the leading bit
  long last = (lead < -1022 ? -1022 : lead) - 52;                   // weight of the last kept bit
  long s = last - e2;                                                // bits to cut
  mpz kept;
  bool up = false;
  if (s <= 0) {
    mpz_mul_2exp(kept.v, sig, static_cast<unsigned long>(-s));
  } else {
    mpz_fdiv_q_2exp(kept.v, sig, static_cast<unsigned long>(s));
    bool first = mpz_tstbit(sig, static_cast<unsigned long>(s - 1)) != 0;
    bool third_on = false;
    if (s >= 3) {
      mpz low;
      mpz_fdiv_r_2exp(low.v, sig, static_cast<unsigned long>(s - 2));
      third_on = mpz_sgn(low.v) != 0;
    }
    up = first && third_on;
  }
  if (up) mpz_add_ui(kept.v, kept.v, 1);
  // kept * 2^last, kept below 2^54: exact as a double, so ldexp is exact.
  double k = static_cast<double>(mpz_get_ui(kept.v));
  if (last + static_cast<long>(mpz_sizeinbase(kept.v, 2)) > 1024) return false;
  out = std::ldexp(k, static_cast<int>(last));
  return !std::isinf(out);
}

}  // namespace stepwise_detail

struct stepwise_reading {
  kostrel::core::number_status status = kostrel::core::number_status::invalid;
  double value = 0;  // when status is ok
};

inline stepwise_reading stepwise_number_reading(std::string_view text) {
  using namespace stepwise_detail;
  // The syntax, M and E are the exact reading's: only what follows differs.
  exact_reading x = exact_number_reading(text);
  if (x.status == kostrel::core::number_status::invalid) return {x.status, 0};
  if (x.m.empty() || x.e10 < -5200) return {kostrel::core::number_status::ok, x.value};  // a signed zero
  if (x.e10 > 5200) return {kostrel::core::number_status::overflow, 0};
  stepwise_reading r;
  r.status = kostrel::core::number_status::ok;
  double sign = text[0] == '-' ? -1.0 : 1.0;
  long e10 = x.e10;
  mpz sig, power, one, factor;
  long e2 = 0;
  mpz_set_str(sig.v, x.m.c_str(), 10);
  if (e10 != 0) cut(sig.v, e2, 64);
  mpz_set_ui(one.v, 1);
  unsigned long k = static_cast<unsigned long>(e10 < 0 ? -e10 : e10);
  for (unsigned long place = 1; k != 0; k /= 8, place *= 8) {
    unsigned long d = k % 8;
    if (d == 0) continue;
    mpz_ui_pow_ui(power.v, 10, d * place);
    long f2 = e10 > 0 ? nearest_80_bits(power.v, one.v, factor.v) : nearest_80_bits(one.v, power.v, factor.v);
    mpz_mul(sig.v, sig.v, factor.v);
    e2 += f2;
    round_80(sig.v, e2);
  }
  double magnitude = 0;
  if (!final_rounding(sig.v, e2, magnitude)) {
    r.status = kostrel::core::number_status::overflow;
    return r;
  }
  r.value = sign * magnitude;
  return r;
}

}  // namespace test_support
