#include "core/report_record.h"

#include <gtest/gtest.h>

#include <string>


namespace {

using kostrel::core::fields;
using kostrel::core::literal;

// Collects the records in a text, each one as a call of its own.
class RecordFile : public ::testing::Test {
 protected:
  std::string bytes() const { return text_; }
  template <std::size_t N>
  void put(const kostrel::core::layout_item (&items)[N], std::initializer_list<double> values) {
    kostrel::core::put_formatted_record(sink_, {items, N}, values.begin(), values.size());
  }
  static void append(void* context, const char* bytes, std::size_t n) {
    auto* self = static_cast<RecordFile*>(context);
    self->text_.append(bytes, n);
    ++self->calls_;
  }

  std::string text_;
  int calls_ = 0;
  kostrel::core::record_sink sink_{this, append};
};

constexpr kostrel::core::layout_item kLayoutA[] = {fields(2, 5, 0), fields(1, 12, 4), fields(2, 24, 4)};
constexpr kostrel::core::layout_item kLayoutB[] = {fields(2, 5, 0), fields(4, 12, 4)};
constexpr kostrel::core::layout_item kTime[] = {literal("Time: "), fields(1, 7, 1), literal("AD")};

TEST_F(RecordFile, EmptyRecordIsOneBlankAndLineEnd) {
  kostrel::core::put_empty_record(sink_);
  EXPECT_EQ(bytes(), " \r\n");
}

TEST_F(RecordFile, LiteralRecordsAreWrittenUnchanged) {
  constexpr kostrel::core::layout_item blank[] = {literal(" ")};
  constexpr kostrel::core::layout_item high[] = {literal("Journal \xe9t\xfc\xdf")};  // bytes above 127
  put(blank, {});
  put(high, {});
  EXPECT_EQ(bytes(), " \r\nJournal \xe9t\xfc\xdf\r\n");
}

TEST_F(RecordFile, LiteralAfterTheLastFilledFieldIsKept) {
  put(kTime, {1502.5});
  put(kTime, {0});
  put(kTime, {});  // no value: the record stops before the field
  EXPECT_EQ(bytes(), "Time:  1502.5AD\r\nTime:      .0AD\r\nTime: \r\n");
}

TEST_F(RecordFile, CoefficientLayoutsEndAtTheLastValue) {
  put(kLayoutA, {0, 0, -123.4567, 12.3456});
  put(kLayoutB, {1, 1, -7.25, 3.125, 0.75, 1.5});
  const std::string a = "   0.   0.   -123.4567                 12.3456";
  const std::string b = "   1.   1.     -7.2500      3.1250       .7500      1.5000";
  EXPECT_EQ(a.size(), 46u);
  EXPECT_EQ(b.size(), 58u);
  EXPECT_EQ(bytes(), a + "\r\n" + b + "\r\n");
  EXPECT_EQ(calls_, 2);
}

}  // namespace
