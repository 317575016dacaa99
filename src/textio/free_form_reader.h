// The free-form read: fills `count` double targets in order from a source
// of text, in which values are separated by blanks, commas or line ends,
// with null values, repeat counts ("3*1.5") and an ending mark ("/").
//
// Two sources: the console (standard input, read in chunks of a typed line)
// and a connected file (read in blocks of 1024 bytes). A malformed value, the
// end of the input or a refused read ends the run through fail_run with kind
// read and the source's name ("CON" for the console).
//
// Tokens, per target:
//   "1.5 2"  "1.5,2"  "1.5\n2"  one separator each; blanks and line ends
//            around a comma join it
//   ",,"     a null value: the target keeps what it held
//   "3*1.5"  three targets take 1.5; "3*," three null values
//   "/"      ends the read; the remaining targets keep their values
// A read never looks beyond the line of the last value it needed: the rest
// of that line is dropped (the whole typed line on an interactive console).
//
// On an interactive console a read writes the owed console line end before
// it waits, and clears it once it has finished a typed line. Typed lines
// hold at most 130 characters; a line ending in Ctrl+Z (code 26) is the end
// of the input.
#pragma once

#include <cstddef>

#include "textio/file_connection.h"

namespace textio {

// A source of characters: its current chunk, the position of the next
// character and the end of the valid bytes. A default-constructed source
// reads the console. Not copyable: `next` and `end` point into `chunk`.
struct free_form_source {
  enum class origin : unsigned char { console, file };
  static constexpr std::size_t kChunkSize = 1024;

  origin from = origin::console;
  file_connection* file = nullptr;  // the file read, for a file source
  const char* next = nullptr;       // next character in `chunk`
  const char* end = nullptr;        // one past the last valid byte
  bool line_at_hand = false;  // interactive console: the current typed line is not yet discarded
  bool ended = false;         // a read has delivered no bytes
  bool delivered = false;     // some byte has been delivered (the supplied line end counts)
  char last_byte = 0;         // the last byte delivered
  char chunk[kChunkSize];

  free_form_source() = default;
  free_form_source(const free_form_source&) = delete;
  free_form_source& operator=(const free_form_source&) = delete;
};

// The run's console source; it lives for the whole run.
free_form_source& console_source();

// Makes `s` a file source reading from the connected file `c`.
void init_file_source(free_form_source& s, file_connection& c);

// Fills targets[0 .. count-1]; targets not assigned keep their values.
void read_free_form(free_form_source& source, double* targets, std::size_t count);

}  // namespace textio
