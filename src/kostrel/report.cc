#include <string>

#include "core/report.h"
#include "kostrel/kostrel.h"

namespace kostrel {
namespace {

void append_record(void* context, const char* bytes, std::size_t n) {
  static_cast<std::string*>(context)->append(bytes, n);
}

}  // namespace

std::string report(const coefficients& c) {
  std::string text;
  const core::record_sink records{&text, append_record};
  core::write_report_header(records);
  core::write_report_epoch_block(records, c.epoch);
  core::write_report_coefficients(records, c.values.data(), c.errors.data());
  return text;
}

std::string report(const table& t, double epoch) { return report(t.evaluate(epoch)); }

}  // namespace kostrel
