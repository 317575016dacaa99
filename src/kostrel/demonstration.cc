#include "kostrel/demonstration.h"

#include <bit>

#include "kostrel/demonstration_hash.h"

namespace kostrel::detail {
namespace {

constexpr std::uint64_t kPrime1 = 0x9e3779b185ebca87;
constexpr std::uint64_t kPrime2 = 0xc2b2ae3d27d4eb4f;
constexpr std::uint64_t kPrime3 = 0x165667b19e3779f9;
constexpr std::uint64_t kPrime4 = 0x85ebca77c2b2ae63;

constexpr std::uint64_t lane_round(std::uint64_t acc, std::uint64_t input) {
  return std::rotl(acc + input * kPrime2, 31) * kPrime1;
}

constexpr std::uint64_t merge(std::uint64_t h, std::uint64_t lane) { return (h ^ lane_round(0, lane)) * kPrime1 + kPrime4; }

// The bytes hashed: 8 for each value; whole stripes of 32 bytes, so no
// tail is left over.
constexpr std::uint64_t kBytes = 8 * table_values;
static_assert(kBytes % 32 == 0);

}  // namespace

// XXH64 with seed 0: four lanes, each taking every fourth 8-byte word (a
// value's bytes, least significant first, are its bits), so that the four
// chains of multiplications run side by side.
std::uint64_t values_hash(std::span<const double, table_values> values) noexcept {
  std::uint64_t lane[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  for (std::size_t k = 0; k < table_values; k += 4)
    for (std::size_t i = 0; i < 4; ++i) lane[i] = lane_round(lane[i], std::bit_cast<std::uint64_t>(values[k + i]));
  std::uint64_t h = std::rotl(lane[0], 1) + std::rotl(lane[1], 7) + std::rotl(lane[2], 12) + std::rotl(lane[3], 18);
  for (std::uint64_t v : lane) h = merge(h, v);
  h += kBytes;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

bool demonstration_values(std::span<const double, table_values> values) noexcept {
  return values_hash(values) == kDemonstrationHash;
}

}  // namespace kostrel::detail
