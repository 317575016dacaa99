/*
 * Folds a table's bytes into one 64-bit number and compares it with the stored hash of the
 * demonstration table.
 */
#include "kostrel/demonstration.h"

#include "kostrel/demonstration_hash.h"
#include "kostrel/little_endian.h"

namespace kostrel::detail {

std::uint64_t values_hash(std::span<const double, table_values> values) noexcept {
  constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325;
  constexpr std::uint64_t kPrime = 0x100000001b3;
  std::uint64_t h = kOffsetBasis;
  for (double x : values)
    for (unsigned char b : little_endian_bytes(x)) {
      // Xor comes before the multiplication, which wraps modulo 2^64; the other order gives
      // different hashes.
      h ^= b;
      h *= kPrime;
    }
  return h;
}

bool demonstration_values(std::span<const double, table_values> values) noexcept {
  return values_hash(values) == kDemonstrationHash;
}

}  // namespace kostrel::detail
