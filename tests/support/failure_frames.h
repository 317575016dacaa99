// Test support: the literal text of every failure report the program can
// give, written out here once and independently of the program's own
// message table, so that a changed number or a misspelt message fails the
// tests that expect it.
//
// A failure report on standard error is the frame
//
//   CR LF "run-time error " <number> <kind text> <name> ")" CR LF "- " <message> CR LF
//
// with no name and no ")" CR LF "- " for kind math, whose kind text ends in
// CR LF "- " itself; a system reason, where one is given, follows the
// message after ": ". For example
//
//   failure_frame(textio::failure::end_of_file, "SCH_coeff_J-41.inp")
//     -> "\r\nrun-time error F6501: READ(SCH_coeff_J-41.inp)\r\n- end of file during read\r\n"
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "program/run_end.h"

namespace test_support {

// The text after the number, by kind.
struct kind_text {
  textio::failure_kind kind;
  const char* text;
};
inline constexpr kind_text kKindTexts[] = {
    {textio::failure_kind::open, ": OPEN("},
    {textio::failure_kind::close, ": CLOSE("},
    {textio::failure_kind::read, ": READ("},
    {textio::failure_kind::write, ": WRITE("},
    {textio::failure_kind::math, ": MATH\r\n- "},
};

// One row per condition: its number with the kind letter, the kind it is
// reported with (a write failure met by the last write of a close is
// reported with kind close instead), and its message.
struct failure_text {
  textio::failure key;
  const char* number;
  textio::failure_kind kind;
  const char* message;
};

inline constexpr failure_text kFailureTexts[] = {
    {textio::failure::end_of_file, "F6501", textio::failure_kind::read, "end of file during read"},
    {textio::failure::read_failed, "F6500", textio::failure_kind::read, "read failed"},
    {textio::failure::line_too_long, "F6407", textio::failure_kind::read, "input line too long"},
    {textio::failure::invalid_number, "F6103", textio::failure_kind::read, "invalid number"},
    {textio::failure::number_overflow, "F6102", textio::failure_kind::read, "number overflow"},
    {textio::failure::repeat_count_zero, "F6502", textio::failure_kind::read, "repeat count is zero"},
    {textio::failure::second_repeat_count, "F6503", textio::failure_kind::read, "second repeat count"},
    {textio::failure::wrong_kind_of_item, "F6504", textio::failure_kind::read,
     "wrong kind of item where a number is expected"},
    {textio::failure::invalid_repeat_count, "F6101", textio::failure_kind::read, "invalid repeat count"},
    {textio::failure::repeat_count_too_large, "F6100", textio::failure_kind::read,
     "repeat count too large"},
    {textio::failure::open_access_denied, "F6414", textio::failure_kind::open,
     "access to the file refused"},
    {textio::failure::open_file_exists, "F6415", textio::failure_kind::open, "file already exists"},
    {textio::failure::open_not_found, "F6416", textio::failure_kind::open, "file not found"},
    {textio::failure::open_too_many_files, "F6417", textio::failure_kind::open, "too many open files"},
    {textio::failure::open_other, "F6412", textio::failure_kind::open, "file cannot be opened"},
    {textio::failure::write_access_denied, "F6421", textio::failure_kind::write, "write refused"},
    {textio::failure::write_disk_full, "F6422", textio::failure_kind::write, "disk full"},
    {textio::failure::write_failed, "F6423", textio::failure_kind::write, "write failed"},
    {textio::failure::math_power_overflow, "M6203", textio::failure_kind::math, "**: OVERFLOW error"},
    {textio::failure::math_overflow, "M6104", textio::failure_kind::math,
     "floating-point error: overflow"},
    {textio::failure::math_invalid, "M6101", textio::failure_kind::math, "floating-point error: invalid"},
    {textio::failure::math_divide_by_zero, "M6103", textio::failure_kind::math,
     "floating-point error: divide by zero"},
};

inline const failure_text& text_of(textio::failure f) {
  for (const failure_text& t : kFailureTexts)
    if (t.key == f) return t;
  ADD_FAILURE() << "no literal text for failure " << static_cast<int>(f);
  return kFailureTexts[0];
}

inline std::string kind_text_of(textio::failure_kind kind) {
  for (const kind_text& k : kKindTexts)
    if (k.kind == kind) return k.text;
  ADD_FAILURE() << "no literal text for kind " << static_cast<int>(kind);
  return "";
}

// The frame from its pieces: the number, the kind text with the name and
// what follows it (")\r\n- " unless kind math), and the message.
inline std::string failure_frame(const std::string& number, const std::string& kind_and_name,
                                 const std::string& message) {
  return "\r\nrun-time error " + number + kind_and_name + message + "\r\n";
}

// The frame of condition `f` with its usual kind, on the connection `name`
// ("CON" for the console; ignored for kind math), and the system's reason
// when one is given.
inline std::string failure_frame_of(textio::failure f, textio::failure_kind kind, std::string_view name,
                                    std::string_view reason = {}) {
  const failure_text& t = text_of(f);
  std::string kind_and_name = kind_text_of(kind);
  if (kind != textio::failure_kind::math) kind_and_name += std::string(name) + ")\r\n- ";
  std::string message = t.message;
  if (!reason.empty()) message += ": " + std::string(reason);
  return failure_frame(t.number, kind_and_name, message);
}

inline std::string failure_frame(textio::failure f, std::string_view name = {},
                                 std::string_view reason = {}) {
  return failure_frame_of(f, text_of(f).kind, name, reason);
}

// A write failure met by the last write of a close (or by the close itself).
inline std::string failure_frame_at_close(textio::failure f, std::string_view name,
                                          std::string_view reason = {}) {
  return failure_frame_of(f, textio::failure_kind::close, name, reason);
}

}  // namespace test_support
