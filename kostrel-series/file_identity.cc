#include "file_identity.h"

#include "platform/platform.h"

namespace series {

bool same_file(const std::string& a, const std::string& b) {
  textio::file_status sa, sb;
  return textio::platform().path_status(a.c_str(), &sa) == 0 && textio::platform().path_status(b.c_str(), &sb) == 0 &&
         sa.volume == sb.volume && sa.index == sb.index;
}

bool names_special_file(const std::string& path) {
  textio::file_status st;
  return textio::platform().path_status(path.c_str(), &st) == 0 && st.kind != textio::file_kind::regular;
}

}  // namespace series
