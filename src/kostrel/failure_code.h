// A condition's number as kostrel::error::code() gives it: its letter and
// four digits, "F6103" or "M6104".
#pragma once

#include <charconv>
#include <string>

#include "core/failure.h"

namespace kostrel {

inline std::string failure_code(core::failure f) {
  char code[8] = {core::failure_letter(f)};
  std::to_chars(code + 1, code + sizeof code, core::failure_number(f));
  return code;
}

}  // namespace kostrel
