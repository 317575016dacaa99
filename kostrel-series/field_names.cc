#include "field_names.h"

#include <kostrel/kostrel.h>
#include <kostrel/text.h>

#include <map>
#include <set>

namespace kostrel::series {

std::vector<std::string> output_field_names(std::span<const std::string> names) {
  std::set<std::string> taken = {"epoch"};
  for (std::string_view name : kostrel::coefficient_names) {
    taken.emplace(name);
    taken.insert("e_" + std::string(name));
  }
  // The suffix to try next for each name: the suffixes below it are taken,
  // so many columns of one name cost one try each.
  std::map<std::string, std::size_t> next_suffix;
  std::vector<std::string> shown;
  shown.reserve(names.size());
  for (const std::string& name : names) {
    std::string unique = name;
    std::string seen = kostrel::valid_utf8(name);
    if (taken.contains(seen)) {
      std::size_t& suffix = next_suffix.try_emplace(seen, 2).first->second;
      do {
        unique = name + "_" + std::to_string(suffix++);
      } while (taken.contains(kostrel::valid_utf8(unique)));
    }
    taken.insert(kostrel::valid_utf8(unique));
    shown.push_back(std::move(unique));
  }
  return shown;
}

}  // namespace kostrel::series
