// How the run ends: normally (`end_run`) or with a failure report
// (`fail_run`). Neither returns.
//
// A failure report goes to standard error as raw bytes, in a fixed frame:
//
//   CR LF "run-time error " <letter><number> <kind text> [<name> ")" CR LF "- "] <message> CR LF
//
// e.g. "\r\nrun-time error F6501: READ(SCH_coeff_J-41.inp)\r\n- end of file\r\n".
// Then every file connection still open is written out and closed, the
// console's owed line end is written, and the process exits with status 1.
#pragma once

#include <string_view>

namespace textio {

struct file_connection;

// Which operation failed; each has a letter and a text after the number.
enum class failure_kind { open, close, read, write, math };

// One enumerator per condition that ends the run. The number and the message
// of each are kept in one table (run_end.cc) and nowhere else.
enum class failure {
  // Reading numbers.
  end_of_file,            // F6501: the input ended while a value or a line was still needed
  read_failed,            // F6500: the system refused a read
  line_too_long,          // F6407: a typed console line of more than 130 characters
  invalid_number,         // F6103: a value text that is not wholly a number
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
  open_too_many_files,    // F6417: the process or system is out of descriptors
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

// Writes the failure report for `f` and ends the run with status 1. `name`
// is the connection's name ("CON" for the console); it is not shown for
// kind math. `detail`, when not empty, is appended to the message after
// ": " (the system's own reason, for failures it does not classify).
[[noreturn]] void fail_run(failure_kind kind, failure f, std::string_view name,
                           std::string_view detail = {});

// The normal end: closing message on standard output, status 0.
[[noreturn]] void end_run();

// Open connections, so that the end of the run can write them out and close
// them. `connect_file` and `close_file` keep this list.
void register_connection(file_connection& c);
void unregister_connection(file_connection& c);

}  // namespace textio
