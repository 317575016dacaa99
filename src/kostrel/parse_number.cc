/*
 * Turns a whole text into a double with the core's conversion. Its two failure statuses become
 * failure_error exceptions whose message quotes the text.
 */
#include <kostrel/text.h>

#include <string>

#include "core/number_text.h"
#include "kostrel/failure_error.h"
#include "kostrel/kostrel.h"
#include "kostrel/message.h"

namespace kostrel {

double parse_number(std::string_view text) {
  double value = 0;
  switch (core::convert_number_text(text.data(), text.data() + text.size(), value)) {
    case core::number_status::ok:
      return value;
    case core::number_status::overflow:
      throw failure_error(core::failure::number_overflow,
                          message("'", outside{text}, "': ", failure_text(core::failure::number_overflow)));
    case core::number_status::invalid:
      // Leaves the switch for the throw below, which also catches a status outside the three
      // cases.
      break;
  }
  throw failure_error(core::failure::invalid_number,
                      message("'", outside{text}, "': ", failure_text(core::failure::invalid_number)));
}

}  // namespace kostrel
