// A user's list of samples as a spreadsheet writes it: a CSV file (RFC 4180)
// with a header row, one column of which holds the epochs.
//
// parse_sample_table(text, name, column, separator), over a text in memory
// (read_sample_table reads one from a handle, input_file.h). A UTF-8 byte order mark at the start is skipped; records end with
// LF or CR LF; a field in double quotes may hold the separator, quotes
// (written twice) and line ends; blank lines are skipped. The separator is
// `separator` (',', ';' or '\t'), or, where that is 0, the one of the three
// that the header row holds most often outside quotes (',' where it holds
// none). Every record has as many fields as the header.
//
// The epochs are the cells of the column whose header is `column`, read as
// the program reads its answer; the other fields are kept, in the input's
// order, to be written in front of the coefficients. Errors name the file,
// the line (from 1, where the record begins) and the column (from 1):
//   "samples.csv:3: column 2 (age): 'abc' is not a number"   (usage_error)
//   "samples.csv:4: column 2 (age) is empty"                 (usage_error)
//   "samples.csv:1: no column 'age' in the header"           (usage_error)
//   "samples.csv:5: 3 fields where the header has 4"         (usage_error)
//   "samples.csv:2: text after the closing quote of a field" (usage_error)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kostrel::series {

struct sample_table {
  std::vector<std::string> names;   // the header of every column but the epochs'
  std::vector<std::string> fields;  // row by row, names.size() to a row
  std::vector<double> epochs;       // one to a row
};

sample_table parse_sample_table(std::string_view text, const std::string& name, const std::string& column,
                                char separator);

}  // namespace kostrel::series
