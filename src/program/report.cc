#include "program/report.h"

namespace kostrel::program {
namespace {

void put_record(void* context, const char* bytes, std::size_t n) {
  write_bytes(*static_cast<file_connection*>(context), bytes, n);
}

}  // namespace

core::record_sink report_sink(file_connection& report) { return {&report, put_record}; }

}  // namespace kostrel::program
