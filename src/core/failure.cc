/*
 * Turns a failure condition into its number, message, letter and five-character code. Number and
 * message come from one constant table searched by key, while the letter comes from a separate
 * switch. The code text joins the letter and the number. A compile-time check on the table lets
 * the search assume that it finds a row.
 */
#include "core/failure.h"

#include <cstddef>
#include <iterator>

namespace kostrel::core {
namespace {

struct failure_entry {
  failure key;
  // Not unique by itself: 6101 and 6103 each stand in two rows, and only the letter tells F6103
  // from M6103.
  int number;
  // Views a string literal, so a returned message stays valid for the whole run.
  std::string_view message;
};

constexpr failure_entry kFailures[] = {
    {failure::end_of_file, 6501, "end of file during read"},
    {failure::read_failed, 6500, "read failed"},
    {failure::line_too_long, 6407, "input line too long"},
    {failure::invalid_number, 6103, "invalid number"},
    {failure::number_overflow, 6102, "number overflow"},
    {failure::repeat_count_zero, 6502, "repeat count is zero"},
    {failure::second_repeat_count, 6503, "second repeat count"},
    {failure::wrong_kind_of_item, 6504, "wrong kind of item where a number is expected"},
    {failure::invalid_repeat_count, 6101, "invalid repeat count"},
    {failure::repeat_count_too_large, 6100, "repeat count too large"},
    {failure::open_access_denied, 6414, "access to the file refused"},
    {failure::open_file_exists, 6415, "file already exists"},
    {failure::open_not_found, 6416, "file not found"},
    {failure::open_too_many_files, 6417, "too many open files"},
    {failure::open_other, 6412, "file cannot be opened"},
    {failure::write_access_denied, 6421, "write refused"},
    {failure::write_disk_full, 6422, "disk full"},
    {failure::write_failed, 6423, "write failed"},
    {failure::math_power_overflow, 6203, "**: OVERFLOW error"},
    {failure::math_overflow, 6104, "floating-point error: overflow"},
    {failure::math_invalid, 6101, "floating-point error: invalid"},
    {failure::math_divide_by_zero, 6103, "floating-point error: divide by zero"},
};

// The table is looked up by its keys; this holds when every condition has
// exactly one row, whatever the order of the rows.
constexpr bool every_condition_once() {
  // Derived from the last enumerator, here 21 + 1 = 22, so math_divide_by_zero must stay last in
  // the enum.
  constexpr std::size_t n = static_cast<std::size_t>(failure::math_divide_by_zero) + 1;
  if (std::size(kFailures) != n) return false;
  for (std::size_t k = 0; k < n; ++k) {
    int rows = 0;
    for (const failure_entry& e : kFailures) rows += static_cast<std::size_t>(e.key) == k;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(every_condition_once());

constexpr const failure_entry& entry(failure f) {
  for (const failure_entry& e : kFailures)
    if (e.key == f) return e;
  return kFailures[0];  // not reached: every condition has its row
}

}  // namespace

int failure_number(failure f) { return entry(f).number; }
std::string_view failure_message(failure f) { return entry(f).message; }

char failure_letter(failure f) {
  // An arithmetic condition not listed here falls to the default and gets 'F'.
  switch (f) {
    case failure::math_power_overflow:
    case failure::math_overflow:
    case failure::math_invalid:
    case failure::math_divide_by_zero:
      return 'M';
    default:
      return 'F';
  }
}

failure_code_text failure_code(failure f) {
  failure_code_text code{{failure_letter(f)}};
  int value = failure_number(f);
  // Fills the digits from the right: 6103 puts '3' in text[4] and ends with '6' in text[1]. Four
  // places are written, so a number must lie in 0 to 9999; no terminating null follows.
  for (int i = 4; i >= 1; --i, value /= 10) code.text[i] = static_cast<char>('0' + value % 10);
  return code;
}

}  // namespace kostrel::core
