// The model's range of epochs as the library's users see it: the check is
// the program's own (core), and the words of a message about an epoch
// outside it are made from the range.
#include <string>

#include "core/coef_table.h"
#include "kostrel/kostrel.h"
#include "kostrel/text.h"

namespace kostrel {

static_assert(first_epoch == core::kFirstEpoch && last_epoch == core::kLastEpoch);

bool in_model(double epoch) noexcept { return core::in_model(epoch); }

const std::string& outside_model_words() {
  static const std::string words = [] {
    std::string w = "is outside ";
    append_shortest(w, first_epoch);
    append_shortest(w += "..", last_epoch);
    return w + " AD";
  }();
  return words;
}

}  // namespace kostrel
