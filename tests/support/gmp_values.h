// Test support: GMP integers and rationals that clear themselves, for the
// exact references of the differential tests.
#pragma once

#include <gmp.h>

namespace test_support {

struct mpz {
  mpz_t v;
  mpz() { mpz_init(v); }
  ~mpz() { mpz_clear(v); }
  mpz(const mpz&) = delete;
  mpz& operator=(const mpz&) = delete;
};

struct mpq {
  mpq_t v;
  mpq() { mpq_init(v); }
  ~mpq() { mpq_clear(v); }
  mpq(const mpq&) = delete;
  mpq& operator=(const mpq&) = delete;
};

}  // namespace test_support
