#include "file_identity.h"

#include "platform/platform.h"

namespace kostrel::series_tool {

bool same_file(const std::string& a, const std::string& b) {
  platform::file_status sa, sb;
  // An index is unique only within its volume, so both must match.
  return platform::calls().path_status(a.c_str(), &sa) == 0 &&
         platform::calls().path_status(b.c_str(), &sb) == 0 && sa.volume == sb.volume && sa.index == sb.index;
}

bool same_name_or_file(const std::string& a, const std::string& b) { return a == b || same_file(a, b); }

bool is_standard_output(const std::string& path) {
  platform::file_status out, named;
  const platform::os_handle handle = platform::calls().standard_handle(platform::std_channel::output);
  return platform::calls().handle_status(handle, &out) == 0 && out.kind == platform::file_kind::regular &&
         platform::calls().path_status(path.c_str(), &named) == 0 && out.volume == named.volume &&
         out.index == named.index;
}

bool names_special_file(const std::string& path) {
  platform::file_status st;
  return platform::calls().path_status(path.c_str(), &st) == 0 && st.kind != platform::file_kind::regular;
}

}  // namespace kostrel::series_tool
