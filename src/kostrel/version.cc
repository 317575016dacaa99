#include "kostrel/kostrel.h"

namespace kostrel {

std::string_view version() noexcept { return KOSTREL_VERSION; }

}  // namespace kostrel
