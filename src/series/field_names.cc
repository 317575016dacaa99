#include "series/field_names.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kostrel::series {
namespace {

// 64-bit FNV-1a of the name as the readers see it.
std::uint64_t hash_of(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : kostrel::valid_utf8(name)) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

field_names::field_names(const packed_fields& names) : names_(&names) {
  std::vector<std::uint64_t> hashes;
  hashes.reserve(names.size() + 1 + 2 * kostrel::coefficient_count);
  hashes.push_back(hash_of("epoch"));
  for (std::string_view name : kostrel::coefficient_names) {
    hashes.push_back(hash_of(name));
    hashes.push_back(hash_of("e_" + std::string(name)));
  }
  for (std::string_view name : names.all()) hashes.push_back(hash_of(name));
  std::sort(hashes.begin(), hashes.end());
  numbered_ = std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
}

}  // namespace kostrel::series
