/*
 * Gives the library's version as the text of the KOSTREL_VERSION_STRING macro.
 */
#include "kostrel/kostrel.h"

namespace kostrel {

std::string_view version() noexcept { return KOSTREL_VERSION_STRING; }

}  // namespace kostrel
