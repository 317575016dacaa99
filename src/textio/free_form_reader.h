// The free-form read: fills `count` double targets in order from a source
// of text, in which values are separated by blanks, commas or line ends,
// with null values, repeat counts ("3*1.5") and an ending mark ("/").
//
// Two sources: the console (standard input, read in chunks of a typed line)
// and a connected file (read in blocks of 1024 bytes). A malformed value, the
// end of the input or a refused read ends the run through fail_run with kind
// read and the source's name ("CON" for the console).
#pragma once

#include <cstddef>

#include "textio/file_connection.h"

namespace textio {

// A source of characters: its current chunk, the position of the next
// character and the end of the valid bytes. (Fields are the reader's own.)
struct free_form_source {
  // ... defined by the reader
};

// The run's console source; it lives for the whole run.
free_form_source& console_source();

// Makes `s` a file source reading from the connected file `c`.
void init_file_source(free_form_source& s, file_connection& c);

// Fills targets[0 .. count-1]; targets not assigned keep their values.
void read_free_form(free_form_source& source, double* targets, std::size_t count);

}  // namespace textio
