// Where kostrel-series writes, with every failure reported.
//
// output_stream: a buffered writer on a file descriptor (standard output).
// Each flush hands the whole buffer to write(2), looping over partial
// writes; a refused write (a full disk, a closed descriptor) throws
// run_failure "<name>: <the system's reason>", e.g.
// "standard output: No space left on device". Call finish() at the end:
// a buffer still holding text when the stream is destroyed is dropped, so
// a failure is never left unreported.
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
//
// same_file(a, b): both names lead (after links) to one existing file.
#pragma once

#include <string>
#include <string_view>

namespace series {

class output_stream {
 public:
  output_stream(int fd, std::string name);
  output_stream(const output_stream&) = delete;
  output_stream& operator=(const output_stream&) = delete;

  std::string& buffer() { return buffer_; }  // append here, then call maybe_flush
  void maybe_flush() {
    if (buffer_.size() >= flush_size) flush();
  }
  void flush();
  void finish() { flush(); }

 private:
  static constexpr std::size_t flush_size = 1 << 16;
  int fd_;
  std::string name_;
  std::string buffer_;
};

void replace_file(const std::string& path, std::string_view content);

bool same_file(const std::string& a, const std::string& b);

// Whether `path` (after links) exists and is not a regular file: a
// terminal, a pipe, a FIFO, a directory, /dev/stdout.
bool names_special_file(const std::string& path);

}  // namespace series
