// A user's list of samples as a spreadsheet writes it: a CSV file (RFC 4180)
// with a header row, one column of which holds the epochs.
//
// parse_sample_table(text, name, column, separator), over a text in memory
// (read_sample_table reads one from a handle, at most 64 MiB, as text:
// input_file.h, input_text.h: a byte order mark, UTF-16, Ctrl+Z). Records
// end with LF, CR LF or a lone CR; a field in double quotes may hold the
// separator, quotes (written twice) and line ends. Rows whose fields are
// all empty or blank and unquoted (blank lines, the ",," rows spreadsheets
// leave) are skipped, above the header too; a quoted "" is a field. The
// separator is `separator` (',', ';' or '\t'), or, where that is 0, the X
// of a first line "sep=X" (as Excel writes it; that line is no record), or
// else the one of the three that the header row holds most often between
// its fields, read as the records are read (a quote opens a field only as
// its first character): ',' where it holds none (';' with a decimal comma).
// Every record has as many fields as the header.
//
// The epochs are the cells of the column whose header, blanks (space, tab)
// around it trimmed, is `column`'s, read by cell_epoch (epoch_text.h)
// with the decimal mark `decimal` ('.' or ',', or 0 where none was given:
// '.', and in a table separated by ';' a thousands point such as "1.503"
// is refused, naming both readings); the other fields are kept,
// in the input's order, to be written in front of the coefficients, and
// the line where each row begins. Bad data is a
// run_failure (status 1) naming the file, the line (from 1, where the
// record begins) and the column (from 1):
//   "samples.csv:3: column 2 (age): 'abc' is not a number"
//   "samples.csv:4: column 2 (age) is empty"
//   "samples.csv:5: column 4: 3 fields where the header has 4"
//   "samples.csv:2: column 1: text after the closing quote of a field"
//   "samples.csv:2: column 1: a quoted field that does not end"
//   "samples.csv:1: no column 'age' in the header (separator ';'; columns:
//    'Age', 'id')" (a name that differs from `column` by no-break spaces
//    alone shows them escaped: 'age\xc2\xa0')
//
// Memory: the fields are kept packed, each after its length (one byte for
// a field of up to 127 bytes), so the table takes about the size of its
// text, with a word for each row, however many or few bytes a field holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "series/epoch_column.h"
#include "series/packed_fields.h"

namespace kostrel::series {

struct sample_table {
  packed_fields names;               // the header of every column but the epochs'
  packed_fields fields;              // row by row, names.size() to a row
  std::vector<std::size_t> row_at;   // where each row begins in `fields`
  std::vector<double> epochs;        // one to a row
  std::vector<std::size_t> lines;    // where each row begins in the text (from 1)

  packed_fields::range row(std::size_t k) const {
    return fields.between(row_at[k], k + 1 < row_at.size() ? row_at[k + 1] : fields.bytes(), names.size());
  }
  // The bytes that row k's fields take packed: their texts' and lengths'.
  std::size_t row_bytes(std::size_t k) const {
    return (k + 1 < row_at.size() ? row_at[k + 1] : fields.bytes()) - row_at[k];
  }
};

// Over decoded text (no size bound; no byte order mark or Ctrl+Z is taken
// out here).
sample_table parse_sample_table(std::string_view text, const std::string& name, const std::string& column,
                                char separator, char decimal = 0);

}  // namespace kostrel::series
