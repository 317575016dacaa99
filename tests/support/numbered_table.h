// Test support: a full coefficient table whose every entry says where it
// stands: 7620 numbers, 20 to a line, entry k (from 0) is k + 0.5.
#pragma once

#include <cstddef>
#include <string>

#include "kostrel/kostrel.h"

namespace test_support {

inline std::string numbered_table() {
  std::string text;
  for (std::size_t k = 0; k < kostrel::table_values; ++k) {
    text += std::to_string(k) + ".5";
    text += (k + 1) % 20 == 0 ? "\n" : " ";
  }
  return text;
}

}  // namespace test_support
