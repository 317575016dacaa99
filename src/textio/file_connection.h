// A connected named disk file: its name, descriptor, granted access, cut
// flag and 1024-byte output buffer.
//
// connect_file: the name is trimmed of blanks; if a file of that name exists
// it is opened as it is, otherwise it is created new and empty. Access is
// tried read-write, then read-only, then write-only; no locks are taken, so
// other processes may read and write the file meanwhile.
// write_bytes: the first write cuts the file at byte 0 (only if it is
// longer), then output collects in the buffer and goes to the file 1024
// bytes at a time.
// close_file: writes out the buffer and closes; the file is kept.
// Any refusal ends the run through fail_run.
#pragma once

#include <cstddef>
#include <string_view>

namespace textio {

enum class access_mode { read_write, read_only, write_only };

struct file_connection {
  static constexpr std::size_t kMaxName = 259;
  static constexpr std::size_t kBufferSize = 1024;

  char name[kMaxName + 1] = {};
  std::size_t name_length = 0;
  int handle = -1;
  access_mode access = access_mode::read_write;
  bool connected = false;
  bool writing = false;  // cut done (or the file was created): writes may go to the file
  std::size_t fill = 0;  // bytes held in `buffer`
  char buffer[kBufferSize];

  std::string_view name_view() const { return {name, name_length}; }
};

void connect_file(file_connection& c, std::string_view name);
void write_bytes(file_connection& c, const char* bytes, std::size_t n);
// Reads up to `capacity` (at most 1024) bytes; returns 0 at the end of the
// file. A refused read ends the run: kind read, F6500.
std::size_t read_block(file_connection& c, char* out, std::size_t capacity);
// Writes out the buffer, closes and keeps the file; does nothing when the
// connection is not connected.
void close_file(file_connection& c);

}  // namespace textio
