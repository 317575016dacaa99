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
//   failure_frame(kostrel::core::failure::end_of_file, "SCH_coeff_J-41.inp")
//     -> "\r\nrun-time error F6501: READ(SCH_coeff_J-41.inp)\r\n- end of file during read\r\n"
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/failure.h"
#include "program/failure_report.h"

namespace test_support {

// The text after the number, by kind.
struct kind_text {
  kostrel::program::failure_kind kind;
  const char* text;
};
inline constexpr kind_text kKindTexts[] = {
    {kostrel::program::failure_kind::open, ": OPEN("},
    {kostrel::program::failure_kind::close, ": CLOSE("},
    {kostrel::program::failure_kind::read, ": READ("},
    {kostrel::program::failure_kind::write, ": WRITE("},
    {kostrel::program::failure_kind::math, ": MATH\r\n- "},
};

// One row per condition: its number with the kind letter, the kind it is
// reported with (a write failure met by the last write of a close is
// reported with kind close instead), and its message.
struct failure_text {
  kostrel::core::failure key;
  const char* number;
  kostrel::program::failure_kind kind;
  const char* message;
};

inline constexpr failure_text kFailureTexts[] = {
    {kostrel::core::failure::end_of_file, "F6501", kostrel::program::failure_kind::read,
     "end of file during read"},
    {kostrel::core::failure::read_failed, "F6500", kostrel::program::failure_kind::read, "read failed"},
    {kostrel::core::failure::line_too_long, "F6407", kostrel::program::failure_kind::read,
     "input line too long"},
    {kostrel::core::failure::invalid_number, "F6103", kostrel::program::failure_kind::read, "invalid number"},
    {kostrel::core::failure::number_overflow, "F6102", kostrel::program::failure_kind::read,
     "number overflow"},
    {kostrel::core::failure::repeat_count_zero, "F6502", kostrel::program::failure_kind::read,
     "repeat count is zero"},
    {kostrel::core::failure::second_repeat_count, "F6503", kostrel::program::failure_kind::read,
     "second repeat count"},
    {kostrel::core::failure::wrong_kind_of_item, "F6504", kostrel::program::failure_kind::read,
     "wrong kind of item where a number is expected"},
    {kostrel::core::failure::invalid_repeat_count, "F6101", kostrel::program::failure_kind::read,
     "invalid repeat count"},
    {kostrel::core::failure::repeat_count_too_large, "F6100", kostrel::program::failure_kind::read,
     "repeat count too large"},
    {kostrel::core::failure::open_access_denied, "F6414", kostrel::program::failure_kind::open,
     "access to the file refused"},
    {kostrel::core::failure::open_file_exists, "F6415", kostrel::program::failure_kind::open,
     "file already exists"},
    {kostrel::core::failure::open_not_found, "F6416", kostrel::program::failure_kind::open, "file not found"},
    {kostrel::core::failure::open_too_many_files, "F6417", kostrel::program::failure_kind::open,
     "too many open files"},
    {kostrel::core::failure::open_other, "F6412", kostrel::program::failure_kind::open,
     "file cannot be opened"},
    {kostrel::core::failure::write_access_denied, "F6421", kostrel::program::failure_kind::write,
     "write refused"},
    {kostrel::core::failure::write_disk_full, "F6422", kostrel::program::failure_kind::write, "disk full"},
    {kostrel::core::failure::write_failed, "F6423", kostrel::program::failure_kind::write, "write failed"},
    {kostrel::core::failure::math_power_overflow, "M6203", kostrel::program::failure_kind::math,
     "**: OVERFLOW error"},
    {kostrel::core::failure::math_overflow, "M6104", kostrel::program::failure_kind::math,
     "floating-point error: overflow"},
    {kostrel::core::failure::math_invalid, "M6101", kostrel::program::failure_kind::math,
     "floating-point error: invalid"},
    {kostrel::core::failure::math_divide_by_zero, "M6103", kostrel::program::failure_kind::math,
     "floating-point error: divide by zero"},
};

inline const failure_text& text_of(kostrel::core::failure f) {
  for (const failure_text& t : kFailureTexts)
    if (t.key == f) return t;
  ADD_FAILURE() << "no literal text for failure " << static_cast<int>(f);
  return kFailureTexts[0];
}

inline std::string kind_text_of(kostrel::program::failure_kind kind) {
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
inline std::string failure_frame_of(kostrel::core::failure f, kostrel::program::failure_kind kind,
                                    std::string_view name, std::string_view reason = {}) {
  const failure_text& t = text_of(f);
  std::string kind_and_name = kind_text_of(kind);
  if (kind != kostrel::program::failure_kind::math) kind_and_name += std::string(name) + ")\r\n- ";
  std::string message = t.message;
  if (!reason.empty()) message += ": " + std::string(reason);
  return failure_frame(t.number, kind_and_name, message);
}

inline std::string failure_frame(kostrel::core::failure f, std::string_view name = {},
                                 std::string_view reason = {}) {
  return failure_frame_of(f, text_of(f).kind, name, reason);
}

// A write failure met by the last write of a close (or by the close itself).
inline std::string failure_frame_at_close(kostrel::core::failure f, std::string_view name,
                                          std::string_view reason = {}) {
  return failure_frame_of(f, kostrel::program::failure_kind::close, name, reason);
}

}  // namespace test_support
