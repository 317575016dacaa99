#include "report_text.h"

#include "program/file_connection.h"
#include "program/report.h"

namespace kostrel::program {

// The one call the report's writer makes of its connection. In the page a
// connection is a text: its handle is the std::string the records go to.
void write_bytes(file_connection& c, const char* bytes, std::size_t n) {
  reinterpret_cast<std::string*>(c.handle)->append(bytes, n);
}

}  // namespace kostrel::program

namespace kostrel::web {

std::string report_text(const coefficients& c) {
  std::string text;
  program::file_connection report;
  report.handle = reinterpret_cast<platform::os_handle>(&text);
  program::write_report_header(report);
  program::write_report_epoch_block(report, c.epoch);
  program::write_report_coefficients(report, c.values.data(), c.errors.data());
  return text;
}

}  // namespace kostrel::web
