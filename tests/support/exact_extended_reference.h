// Test support: the exact reference of the extended arithmetic of the
// errors (core/extended_arithmetic.h) and of the error formula itself.
//
// Every step is an exact rational (GMP), rounded by explicit
// round-to-nearest-even code on integers: to 64 or 53 significant bits with
// no exponent limit, or to the subnormal grid 2^-1074; the root through
// mpz_sqrtrem of a widened integer, its remainder deciding the halves.
// Header-only; slow (allocates); for tests only.
#pragma once

#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "support/gmp_values.h"

namespace test_support::exact_extended {

using test_support::mpq;
using test_support::mpz;

// q = floor(v · 2^k) and v · 2^k = q + r/d.
inline void scaled_floor(const mpq_t v, long k, mpz_t q, mpz_t r, mpz_t d) {
  mpz n;
  mpz_set(n.v, mpq_numref(v));
  mpz_set(d, mpq_denref(v));
  if (k >= 0) mpz_mul_2exp(n.v, n.v, static_cast<mp_bitcnt_t>(k));
  else mpz_mul_2exp(d, d, static_cast<mp_bitcnt_t>(-k));
  mpz_fdiv_qr(q, r, n.v, d);
}

// q + r/d to the nearest whole number, ties to even.
inline void round_half_even(mpz_t q, const mpz_t r, const mpz_t d) {
  mpz twice;
  mpz_mul_2exp(twice.v, r, 1);
  int c = mpz_cmp(twice.v, d);
  if (c > 0 || (c == 0 && mpz_odd_p(q))) mpz_add_ui(q, q, 1);
}

// out = q · 2^-k.
inline void set_scaled(mpq_t out, const mpz_t q, long k) {
  mpq_set_z(out, q);
  if (k >= 0) mpq_div_2exp(out, out, static_cast<mp_bitcnt_t>(k));
  else mpq_mul_2exp(out, out, static_cast<mp_bitcnt_t>(-k));
}

// v > 0 rounded to `bits` significant bits, exponent unbounded. out may be v.
inline void round_bits(mpq_t out, const mpq_t v, int bits) {
  long size = static_cast<long>(mpz_sizeinbase(mpq_numref(v), 2)) -
              static_cast<long>(mpz_sizeinbase(mpq_denref(v), 2));
  long k = bits - 1 - size;  // floor(v · 2^k) then has bits - 1 or bits bits
  mpz q, r, d;
  for (;;) {
    scaled_floor(v, k, q.v, r.v, d.v);
    long length = mpz_sgn(q.v) == 0 ? 0 : static_cast<long>(mpz_sizeinbase(q.v, 2));
    if (length == bits) break;
    k += length < bits ? 1 : -1;
  }
  round_half_even(q.v, r.v, d.v);
  set_scaled(out, q.v, k);
}

// v >= 0 rounded to a multiple of 2^-1074. out may be v.
inline void round_to_subnormal(mpq_t out, const mpq_t v) {
  mpz q, r, d;
  scaled_floor(v, 1074, q.v, r.v, d.v);
  round_half_even(q.v, r.v, d.v);
  set_scaled(out, q.v, 1074);
}

// The root of a dyadic s > 0, rounded to 53 bits. out may be s.
inline void root53(mpq_t out, const mpq_t s) {
  long t = static_cast<long>(mpz_sizeinbase(mpq_denref(s), 2)) - 1;  // the denominator is 2^t
  long k = 200 + t;  // s · 2^(2k) is a whole number of well over 200 bits
  mpz n, root, rest;
  mpz_mul_2exp(n.v, mpq_numref(s), static_cast<mp_bitcnt_t>(2 * k - t));
  mpz_sqrtrem(root.v, rest.v, n.v);  // sqrt(s) · 2^k lies in [root, root + 1)
  long cut = static_cast<long>(mpz_sizeinbase(root.v, 2)) - 53;
  mpz kept, low, half;
  mpz_fdiv_q_2exp(kept.v, root.v, static_cast<mp_bitcnt_t>(cut));
  mpz_fdiv_r_2exp(low.v, root.v, static_cast<mp_bitcnt_t>(cut));
  mpz_set_ui(half.v, 1);
  mpz_mul_2exp(half.v, half.v, static_cast<mp_bitcnt_t>(cut - 1));
  int c = mpz_cmp(low.v, half.v);
  // A remainder puts the root strictly above root: a low part equal to the
  // half is then above the half.
  if (c > 0 || (c == 0 && (mpz_sgn(rest.v) != 0 || mpz_odd_p(kept.v)))) mpz_add_ui(kept.v, kept.v, 1);
  set_scaled(out, kept.v, k - cut);
}

// A non-negative v that a double holds exactly, as that double.
inline double as_double(const mpq_t v) {
  long t = static_cast<long>(mpz_sizeinbase(mpq_denref(v), 2)) - 1;
  return std::ldexp(mpz_get_d(mpq_numref(v)), static_cast<int>(-t));
}

// v >= 0, at most the largest double once rounded, stored as a double.
inline double nearest_double(const mpq_t v) {
  mpq r, min_normal;
  mpq_set_d(min_normal.v, std::numeric_limits<double>::min());
  if (mpq_sgn(v) == 0) return 0.0;
  if (mpq_cmp(v, min_normal.v) < 0) round_to_subnormal(r.v, v);
  else round_bits(r.v, v, 53);
  return as_double(r.v);
}

enum class outcome { value, power_overflow, overflow };

struct result {
  outcome what = outcome::value;
  double egh = 0;
};

// x² as the power operation gives it: 64 bits, then into the double range.
inline outcome square(mpq_t out, double x) {
  mpq exact, max_double, min_normal;
  mpq_set_d(max_double.v, std::numeric_limits<double>::max());
  mpq_set_d(min_normal.v, std::numeric_limits<double>::min());
  mpq_set_d(exact.v, x);
  mpq_mul(exact.v, exact.v, exact.v);
  mpq_set_ui(out, 0, 1);
  if (mpq_sgn(exact.v) == 0) return outcome::value;
  round_bits(out, exact.v, 64);
  if (mpq_cmp(out, max_double.v) > 0) return outcome::power_overflow;
  if (mpq_cmp(out, min_normal.v) < 0) round_to_subnormal(out, exact.v);
  return outcome::value;
}

// The error of u·v from the errors eu, ev: sqrt(u²·ev² + eu²·v²), the
// squares in that order.
inline result error(double u, double eu, double v, double ev) {
  mpq sq[4];
  const double x[4] = {u, ev, eu, v};
  for (int j = 0; j < 4; ++j)
    if (square(sq[j].v, x[j]) != outcome::value) return {outcome::power_overflow, 0};
  mpq p, q, s, max_double;
  mpq_set_d(max_double.v, std::numeric_limits<double>::max());
  mpq_mul(p.v, sq[0].v, sq[1].v);
  mpq_mul(q.v, sq[2].v, sq[3].v);
  if (mpq_sgn(p.v) != 0) round_bits(p.v, p.v, 53);
  if (mpq_sgn(q.v) != 0) round_bits(q.v, q.v, 53);
  mpq_add(s.v, p.v, q.v);
  if (mpq_sgn(s.v) == 0) return {outcome::value, 0.0};
  round_bits(s.v, s.v, 53);
  if (mpq_cmp(s.v, max_double.v) > 0) return {outcome::overflow, 0};
  root53(s.v, s.v);
  return {outcome::value, nearest_double(s.v)};
}

}  // namespace test_support::exact_extended
