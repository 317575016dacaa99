#include "core/number_text.h"

#include <string>

#include "kostrel/kostrel.h"
#include "kostrel/message.h"

namespace kostrel {

double parse_number(std::string_view text) {
  double value = 0;
  switch (core::convert_number_text(text.data(), text.data() + text.size(), value)) {
    case core::number_status::ok: return value;
    case core::number_status::overflow:
      throw error("F6102", message("'", outside{text}, "': number overflow"));
    case core::number_status::invalid: break;
  }
  throw error("F6103", message("'", outside{text}, "': invalid number"));
}

}  // namespace kostrel
