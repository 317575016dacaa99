// --output FILE: the CSV or JSON through the platform's file_replacement, so
// that FILE changes only when the whole output is written: a failure (a
// full disk, an exception of the computation) or SIGINT, SIGTERM, SIGHUP
// leave FILE as it was and no temporary file behind.
//
//   output_file file(path);              // the temporary made beside it
//   output_stream out = file.stream();   // its blocks go to the temporary
//   ... write, out.finish(); file.commit();  // moved over FILE
//
// A failure throws run_failure "<path>: <the system's reason>"; a file
// destroyed uncommitted removes its temporary.
#pragma once

#include <string>

#include "platform/platform.h"
#include "series/output_stream.h"

namespace kostrel::series_tool {

class output_file {
 public:
  explicit output_file(const std::string& path);
  series::output_stream stream();
  // Whether the output goes through a temporary file (a file on disk, or a
  // new name) rather than in place (a terminal, a pipe, a device).
  bool through_temporary() const { return file_.through_temporary(); }
  void commit();

 private:
  std::string path_;
  platform::file_replacement file_;
};

}  // namespace kostrel::series_tool
