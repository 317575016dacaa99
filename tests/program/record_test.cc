/*
 * Builds records from layouts of literals and numeric fields, sends them through a real file
 * connection and compares the file's bytes with literal text. A test writes its records first and
 * calls bytes() last, because that call closes the connection to push out what is still buffered.
 * Nothing more can be written through the fixture's connection afterwards.
 */
#include "program/record.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"
#include "program/file_connection.h"

namespace {

using kostrel::program::fields;
using kostrel::program::literal;

// Writes records through a real connection in a fresh directory and returns
// the file's bytes after close.
class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override { kostrel::program::connect_file(c_, path_, kostrel::program::file_use::write); }
  // After bytes() this is a second close, which does nothing.
  void TearDown() override { kostrel::program::close_file(c_); }
  std::string bytes() {
    kostrel::program::close_file(c_);
    return test_support::read_file(path_);
  }
  template <std::size_t N>
  void put(const kostrel::program::layout_item (&items)[N], std::initializer_list<double> values) {
    kostrel::program::put_formatted_record(c_, {items, N}, values.begin(), values.size());
  }

  kostrel::program::file_connection c_;
  // Must stay above path_, whose initializer uses it: members are initialized in declaration
  // order.
  test_support::scratch_dir dir_;
  std::string path_ = dir_ / "report.dat";
};

constexpr kostrel::program::layout_item kLayoutA[] = {fields(2, 5, 0), fields(1, 12, 4), fields(2, 24, 4)};
constexpr kostrel::program::layout_item kLayoutB[] = {fields(2, 5, 0), fields(4, 12, 4)};
constexpr kostrel::program::layout_item kTime[] = {literal("Time: "), fields(1, 7, 1), literal("AD")};

TEST_F(RecordFile, EmptyRecordIsOneBlankAndLineEnd) {
  kostrel::program::put_empty_record(c_);
  EXPECT_EQ(bytes(), " \r\n");
}

TEST_F(RecordFile, LiteralRecordsAreWrittenUnchanged) {
  constexpr kostrel::program::layout_item blank[] = {literal(" ")};
  constexpr kostrel::program::layout_item high[] = {literal("Journal \xe9t\xfc\xdf")};  // bytes above 127
  put(blank, {});
  put(high, {});
  EXPECT_EQ(bytes(), " \r\nJournal \xe9t\xfc\xdf\r\n");
}

TEST_F(RecordFile, LiteralAfterTheLastFilledFieldIsKept) {
  put(kTime, {1502.5});
  // The literal's own blank plus ".0" right-aligned in 7 columns gives six blanks before the
  // point.
  put(kTime, {0});
  put(kTime, {});  // no value: the record stops before the field
  EXPECT_EQ(bytes(), "Time:  1502.5AD\r\nTime:      .0AD\r\nTime: \r\n");
}

TEST_F(RecordFile, CoefficientLayoutsEndAtTheLastValue) {
  // Four values for five fields: the unused last field is not padded with blanks, so the record
  // has 2·5 + 12 + 24 = 46 bytes.
  put(kLayoutA, {0, 0, -123.4567, 12.3456});
  put(kLayoutB, {1, 1, -7.25, 3.125, 0.75, 1.5});
  const std::string a = "   0.   0.   -123.4567                 12.3456";
  const std::string b = "   1.   1.     -7.2500      3.1250       .7500      1.5000";
  EXPECT_EQ(a.size(), 46u);
  EXPECT_EQ(b.size(), 58u);
  EXPECT_EQ(bytes(), a + "\r\n" + b + "\r\n");
}

}  // namespace
