// Reading a table from chunks of text with the program's free-form reader:
// a text in memory is one chunk, a file is read block by block and only up
// to the line of the table's last number. The bytes are taken as text as
// the series' lists are (kostrel/input_text.h): a UTF-8 or UTF-16 byte
// order mark, a Ctrl+Z line that ends the text. A failure of the read becomes a
// kostrel::error that names the source, the line and column of the
// offending item and its text.
#pragma once

#include <string_view>

#include "kostrel/kostrel.h"

namespace kostrel::detail {

// Where a table's text comes from: next() gives the next chunk, or an empty
// view at the end of the text; it throws kostrel::error for a refused read.
// Every chunk stays valid until the read ends (a message may show an item
// that began in an earlier chunk).
class chunk_reader {
 public:
  virtual std::string_view next() = 0;

 protected:
  ~chunk_reader() = default;
};

table read_table(chunk_reader& reader, std::string_view name);

}  // namespace kostrel::detail
