// A condition of the failure table as a kostrel::error: its code ("F6103",
// "M6104") and its message come from the table (core/failure.h); `message`
// says where and what.
#pragma once

#include <string>

#include "core/failure.h"
#include "kostrel/kostrel.h"

namespace kostrel {

inline std::string failure_text(core::failure f) { return std::string(core::failure_message(f)); }

inline error failure_error(core::failure f, const std::string& message) {
  return error(std::string(core::failure_code(f).view()), message);
}

}  // namespace kostrel
