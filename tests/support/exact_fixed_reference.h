// Test support: an exact reference for the fixed-point field.
//
// Independent of the library's arithmetic: the exact decimal expansion of
// the double comes from GMP integers, and the six steps of the field are
// then carried out literally on digit strings, one step after the other.
// Slow and allocating; for tests and fuzz targets only.
#pragma once

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace test_support {

// The exact decimal expansion of a finite |x| > 0: |x| = 0.digits x 10^exponent,
// digits without leading zeros.
struct exact_decimal {
  std::string digits;
  long exponent = 0;
};

inline exact_decimal exact_expansion(double ax) {
  int e2 = 0;
  const double fraction = std::frexp(ax, &e2);  // ax = fraction 2^e2, 0.5 <= fraction < 1
  long q = e2 - 53;                             // ax = m 2^q, m an integer below 2^53
  mpz_t m, p5;
  mpz_init_set_d(m, std::ldexp(fraction, 53));
  mpz_init(p5);
  long point = 0;  // decimal places of the integer m
  if (q >= 0) {
    mpz_mul_2exp(m, m, static_cast<mp_bitcnt_t>(q));
  } else {  // m 2^q = m 5^-q / 10^-q
    mpz_ui_pow_ui(p5, 5, static_cast<unsigned long>(-q));
    mpz_mul(m, m, p5);
    point = -q;
  }
  std::string s(mpz_sizeinbase(m, 10) + 2, '\0');
  mpz_get_str(s.data(), 10, m);
  s.resize(std::char_traits<char>::length(s.c_str()));
  mpz_clear(m);
  mpz_clear(p5);
  return {s, static_cast<long>(s.size()) - point};
}

// Adds one to the digit string's last digit, carrying leftwards; returns
// true when the carry ran out of the first digit (the string is then all
// zeros).
inline bool increment_digits(std::string& s) {
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  return true;
}

inline std::string reference_fixed(double x, int width, int decimals) {
  const long d = decimals;
  // 1. Decimal form.
  std::string D = "0";
  long E = 0;
  bool negative = false;
  if (x != 0) {
    exact_decimal ex = exact_expansion(std::fabs(x));
    std::string first = ex.digits.substr(0, 18);
    first.resize(18, '0');
    E = ex.exponent;
    const bool up = first[17] >= '5';
    first.resize(17);
    if (up && increment_digits(first)) {
      first = "1";
      E += 1;
    }
    while (first.size() > 1 && first.back() == '0') first.pop_back();
    D = first;
    negative = x < 0;
  }
  // 2. Digit budget.
  long I = 0, T = 0;
  if (x == 0) {
    I = 0;
    T = d;
  } else {
    I = E;
    T = E + d;
  }
  // 3. Too small to show.
  if (x != 0 && E < -d) {
    I = -d;
    T = 0;
    negative = false;
  } else {
    // 4. Rounding.
    const long n = std::min(T, 16L);
    if (static_cast<long>(D.size()) > n) {
      const char next = D[static_cast<std::size_t>(n)];
      D.resize(static_cast<std::size_t>(n));
      if (next <= '4') {
        if (D.empty()) negative = false;
      } else if (n == 0 || increment_digits(D)) {
        D = "1" + std::string(static_cast<std::size_t>(n), '0');
        I += 1;
        T += 1;
      }
    }
  }
  // 5. Text.
  std::string text;
  std::size_t taken = 0;
  auto next_digit = [&] { return taken < D.size() ? D[taken++] : '0'; };
  if (negative) text += '-';
  if (I == 0 && T == 0) text += '0';
  for (long i = 0; i < I; ++i) text += next_digit();
  text += '.';
  for (long i = 0; i < -I; ++i) text += '0';
  for (long i = std::max(I, 0L); i < T; ++i) text += next_digit();
  // 6. Placement.
  if (static_cast<long>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace test_support
