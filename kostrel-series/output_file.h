// The plot file, with every failure reported (a POSIX file system: links,
// modes, rename).
//
// replace_file(path, content): the plot file. Symbolic links are followed
// to what the name finally names. A regular file there (or a new name) gets
// the content through a temporary file in that file's own directory,
// renamed over it at the end: the links stay links, a failed or
// interrupted write (SIGINT, SIGTERM, SIGHUP) leaves no partial file and
// no temporary one, an old file stays as it was, and a replaced file keeps
// its mode. A file the user may not write is refused ("<path>: Permission
// denied"). Anything else (a terminal, a pipe, a FIFO, /dev/stdout) is
// written in place. A failure throws run_failure "<path>: <the system's
// reason>".
#pragma once

#include <string>
#include <string_view>

namespace series {

void replace_file(const std::string& path, std::string_view content);

}  // namespace series
