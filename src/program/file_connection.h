// A connected named disk file: its name, handle, granted access, cut
// flag and 1024-byte output buffer; and the register of the connections
// still open, which the end of the run closes.
//
// connect_file: the name is trimmed of blanks. A name that does not exist
// (the existence test finds nothing there, a dangling link too) is created
// new and empty; any other failure of the existence test (a symlink loop, a
// name too long, a path through a file) is refused as the open would be. An
// existing file is opened as it is, with its content untouched. A regular
// file is tried read-write, then read-only, then write-only; a FIFO only in
// the direction of its use (read-only to be read, write-only to be
// written), so the program is never its own peer and a writer's end is the
// end of its input. No locks are taken, so other processes may read and
// write the file meanwhile. With `distinct_from`, a name that is the same
// file (device and inode) as that path is refused before anything is opened
// or cut: the report must never overwrite the table it is computed from.
// write_bytes: the first write cuts the file at byte 0 (only if it is
// longer), then output collects in the buffer and goes to the file 1024
// bytes at a time.
// close_file: writes out the buffer and closes; the file is kept. A failed
// close is a failed last write: the data may not have reached the file.
// Any refusal ends the run through fail_run.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace kostrel::program {

// What the program does with a file; it decides the one access a FIFO gets.
enum class file_use { read, write };

struct file_connection {
  static constexpr std::size_t kMaxName = 259;
  static constexpr std::size_t kBufferSize = 1024;

  char name[kMaxName + 1] = {};
  std::size_t name_length = 0;
  platform::os_handle handle = platform::kNoHandle;
  platform::file_access access = platform::file_access::read_write;
  bool connected = false;
  bool writing = false;  // cut done (or the file was created): writes may go to the file
  std::size_t fill = 0;  // bytes held in `buffer`
  char buffer[kBufferSize];

  std::string_view name_view() const { return {name, name_length}; }
};

// Refusals end the run: kind open, with the number for the cause (F6414 for
// a name that is the same file as `distinct_from`).
void connect_file(file_connection& c, std::string_view name, file_use use,
                  std::string_view distinct_from = {});
void write_bytes(file_connection& c, const char* bytes, std::size_t n);
// Reads up to `capacity` (at most 1024) bytes; returns 0 at the end of the
// file. A refused read ends the run: kind read, F6500.
std::size_t read_block(file_connection& c, char* out, std::size_t capacity);
// Writes out the buffer, closes and keeps the file; does nothing when the
// connection is not connected. A refused write or close ends the run: kind
// close.
void close_file(file_connection& c);

// The end of the run: closes every connection still open, as close_file.
void close_all_connections();
// The end of the run after a refused close: the connections still open are
// left to the platform, which closes them as the process exits.
void forget_open_connections();

}  // namespace kostrel::program
