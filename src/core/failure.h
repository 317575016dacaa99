// The conditions that end a read, an open, a write or the computation, each
// with its four-digit number and its fixed message. The program reports
// them in its failure frame (program/failure_report.h); the library turns them into
// exceptions with the same number.
#pragma once

#include <string_view>

namespace kostrel::core {

// One enumerator per condition. The number and the message of each are
// kept in one table (failure.cc) and nowhere else.
enum class failure {
  // Reading numbers.
  end_of_file,            // F6501: the input ended while a value or a line was still needed
  read_failed,            // F6500: the system refused a read
  line_too_long,          // F6407: a typed console line of more than 130 characters
  invalid_number,         // F6103: a value text that is not wholly a number, or of more than 260 characters
  number_overflow,        // F6102: exponent above 5200, or beyond the largest double
  repeat_count_zero,      // F6502: "0*" or a "*" with no count
  second_repeat_count,    // F6503: a "*" while a repeat is still pending
  wrong_kind_of_item,     // F6504: a quoted text or a parenthesised pair
  invalid_repeat_count,   // F6101: the count before "*" is not a whole number
  repeat_count_too_large, // F6100: the count before "*" exceeds 2147483647
  // Opening a file.
  open_access_denied,     // F6414: access refused, or the name is a directory
  open_file_exists,       // F6415: create-new found the name taken
  open_not_found,         // F6416: no such file or path, or the name is too long
  open_too_many_files,    // F6417: the process or system is out of file handles
  open_other,             // F6412: any other refusal of the open
  // Writing a file or the console (kind write, or close for the last write).
  write_access_denied,    // F6421: access refused or the connection is read-only
  write_disk_full,        // F6422: no space left on the device
  write_failed,           // F6423: any other failed write: the report would be lost
  // Arithmetic.
  math_power_overflow,    // M6203: a square beyond the largest double
  math_overflow,          // M6104: any other result beyond the largest double
  math_invalid,           // M6101: an invalid operation
  math_divide_by_zero,    // M6103: a division by zero
};

// The four-digit number of a condition, and its fixed message.
int failure_number(failure f);
std::string_view failure_message(failure f);

// 'M' for the arithmetic conditions, 'F' for the others.
char failure_letter(failure f);

// The condition as its reports name it: the letter and the four digits,
// "F6103", "M6104".
struct failure_code_text {
  char text[5];
  std::string_view view() const { return {text, sizeof text}; }
};
failure_code_text failure_code(failure f);

}  // namespace kostrel::core
