#include "output_file.h"

#include "series/series_errors.h"

namespace kostrel::series_tool {

using namespace kostrel::series;

namespace {

[[noreturn]] void fail(const std::string& path, int error) {
  throw run_failure(outside_name{path}, ": ", platform::error_reason(error));
}

}  // namespace

output_file::output_file(const std::string& path) : path_(path) {
  if (int err = file_.open(path.c_str()); err != 0) fail(path_, err);
}

output_stream output_file::stream() {
  return output_stream([this](std::string_view bytes) {
    if (int err = file_.write(bytes.data(), bytes.size()); err != 0) fail(path_, err);
  });
}

void output_file::commit() {
  if (int err = file_.commit(); err != 0) fail(path_, err);
}

}  // namespace kostrel::series_tool
