// The failure report of every condition, byte for byte: the number, the
// kind text, the name and the message come out of the program's one place
// for them exactly as the literal table of support/failure_frames.h spells
// them, and the run ends with status 1.
#include "program/failure_report.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failure_frames.h"
#include "support/run_capture.h"

namespace {

using test_support::kFailureTexts;

TEST(FailureReport, EveryConditionHasItsLiteralFrame) {
  for (const test_support::failure_text& t : kFailureTexts) {
    SCOPED_TRACE(t.number);
    test_support::run_result r =
        test_support::capture_run([&] { kostrel::program::fail_run(t.kind, t.key, "NAME.DAT"); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, test_support::failure_frame(t.key, "NAME.DAT"));
    EXPECT_EQ(r.out, "");
  }
}

// The literal table leaves no condition out.
TEST(FailureReport, EveryConditionHasARowInTheLiteralTable) {
  constexpr int kConditions = static_cast<int>(kostrel::core::failure::math_divide_by_zero) + 1;
  for (int k = 0; k < kConditions; ++k) {
    int rows = 0;
    for (const test_support::failure_text& t : kFailureTexts) rows += static_cast<int>(t.key) == k;
    EXPECT_EQ(rows, 1) << "condition " << k;
  }
}

// Written out whole, independently of the helpers that build frames.
TEST(FailureReport, FramesOfEachKind) {
  const struct {
    kostrel::program::failure_kind kind;
    kostrel::core::failure failure;
    const char* name;
    const char* reason;
    const char* frame;
  } kCases[] = {
      {kostrel::program::failure_kind::read, kostrel::core::failure::end_of_file, "SCH_coeff_J-41.inp", "",
       "\r\nrun-time error F6501: READ(SCH_coeff_J-41.inp)\r\n- end of file during read\r\n"},
      {kostrel::program::failure_kind::open, kostrel::core::failure::open_other, "coeff_kostrel.j-41.dat",
       "Invalid argument",
       "\r\nrun-time error F6412: OPEN(coeff_kostrel.j-41.dat)\r\n- file cannot be opened: "
       "Invalid argument\r\n"},
      {kostrel::program::failure_kind::write, kostrel::core::failure::write_disk_full, "CON", "",
       "\r\nrun-time error F6422: WRITE(CON)\r\n- disk full\r\n"},
      {kostrel::program::failure_kind::close, kostrel::core::failure::write_failed, "coeff_kostrel.j-41.dat",
       "Input/output error",
       "\r\nrun-time error F6423: CLOSE(coeff_kostrel.j-41.dat)\r\n- write failed: "
       "Input/output error\r\n"},
      {kostrel::program::failure_kind::math, kostrel::core::failure::math_power_overflow, "", "",
       "\r\nrun-time error M6203: MATH\r\n- **: OVERFLOW error\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.frame);
    test_support::run_result r =
        test_support::capture_run([&] { kostrel::program::fail_run(c.kind, c.failure, c.name, c.reason); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.frame);
  }
}

}  // namespace
