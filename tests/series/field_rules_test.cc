// The series library's rule of each kind of field (field_rules.h): what
// each refusal carries for the front ends' advice, the one rule of the
// range (its two ends and, where both are epochs and the second the later,
// their midpoint) and of the comma (a point offered only where that makes
// a number by the same rule), and the thousands point of a table of ';'.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "series/field_rules.h"

namespace kostrel::series {
namespace {

TEST(FieldRules, ARangeCarriesItsEndsAndTheirMidpointWhereBothAreEpochs) {
  const struct {
    const char* text;
    const char* first;
    const char* second;
    std::optional<std::string> midpoint;
  } ranges[] = {
      {"1500-1600", "1500", "1600", "1550"},
      {"1500-1501", "1500", "1501", "1500.5"},
      {"0-1900", "0", "1900", "950"},
      {"1450-50", "1450", "50", std::nullopt},     // the second end is no later epoch
      {"1500-2000", "1500", "2000", std::nullopt},  // outside the model
      {"5.-1", "5.", "1", std::nullopt},
  };
  for (const auto& r : ranges) {
    for (typed_reading got : {option_number(number_field::from, r.text), option_number(number_field::to, r.text),
                              list_line(r.text), sample_cell(r.text, 0, ',')}) {
      ASSERT_EQ(got.fault, typed_fault::range_like) << r.text;
      ASSERT_TRUE(got.range.has_value()) << r.text;
      EXPECT_EQ(got.range->first, r.first);
      EXPECT_EQ(got.range->second, r.second);
      EXPECT_EQ(got.range->midpoint, r.midpoint) << r.text;
    }
  }
  // A step or a side is no range: its letterless exponent is just that.
  for (number_field f : {number_field::step, number_field::width, number_field::height}) {
    typed_reading got = option_number(f, "1500-1600");
    EXPECT_EQ(got.fault, typed_fault::exponent_without_letter);
    EXPECT_FALSE(got.range.has_value());
  }
}

TEST(FieldRules, ACommaIsOfferedAsAPointOnlyWhereThatIsANumberByTheSameRule) {
  const struct {
    const char* text;
    std::optional<std::string> with_point;
  } commas[] = {
      {"1502,5", "1502.5"},
      {"5,5", "5.5"},
      {"1500,1600", std::nullopt},  // two epochs, the second the later
      {"0,5", std::nullopt},        // likewise
      {"1,5+3", std::nullopt},     // 1.5+3 is refused too
      {"1500,5-1", std::nullopt},  // a range
      {"2000,5", std::nullopt},    // no epoch
      {"1,5d3", "1.5d3"},
  };
  for (const auto& c : commas) {
    typed_reading got = list_line(c.text);
    ASSERT_EQ(got.fault, typed_fault::decimal_comma) << c.text;
    EXPECT_EQ(got.with_point, c.with_point) << c.text;
    got = option_number(number_field::from, c.text);
    ASSERT_EQ(got.fault, typed_fault::decimal_comma) << c.text;
    EXPECT_EQ(got.with_point, c.with_point) << c.text;
  }
  // A step's point need not be an epoch.
  EXPECT_EQ(option_number(number_field::step, "2000,5").with_point, "2000.5");
  EXPECT_EQ(option_number(number_field::step, "0,5").with_point, "0.5");
  // Where the text also holds a point, or two commas, it is no number.
  EXPECT_EQ(list_line("1.5e3,1600").fault, typed_fault::not_a_number);
  EXPECT_EQ(list_line("1,5,0").fault, typed_fault::not_a_number);
}

TEST(FieldRules, AThousandsPointIsAskedAboutInATableOfSemicolonsWithNoMarkGiven) {
  typed_reading got = sample_cell("1.503", 0, ';');
  EXPECT_EQ(got.fault, typed_fault::thousands_point);
  EXPECT_EQ(got.as_decimal, 1.503);
  EXPECT_EQ(got.as_thousands, 1503);
  EXPECT_EQ(sample_cell(" 999.999 ", 0, ';').as_thousands, 999999);
  for (const char* read : {"1502.5", "1250", "1234.503", "1.5030", "1.50", ".503", "-1.503", "1.503e0"})
    EXPECT_NE(sample_cell(read, 0, ';').fault, typed_fault::thousands_point) << read;
  EXPECT_TRUE(sample_cell("1.503", '.', ';').ok());
  EXPECT_EQ(sample_cell("1.503", ',', ';').fault, typed_fault::point_with_comma);
  EXPECT_TRUE(sample_cell("1.503", 0, ',').ok());
  EXPECT_TRUE(sample_cell("1.503", 0, '\t').ok());
  EXPECT_TRUE(list_line("1.503").ok());
}

TEST(FieldRules, EachOptionsBounds) {
  EXPECT_EQ(option_number(number_field::step, "0").fault, typed_fault::not_above_zero);
  EXPECT_EQ(option_number(number_field::step, "-0").fault, typed_fault::not_above_zero);
  EXPECT_TRUE(option_number(number_field::step, "1e-300").ok());
  EXPECT_EQ(option_number(number_field::width, "99.9").fault, typed_fault::outside_sides);
  EXPECT_TRUE(option_number(number_field::width, "100").ok());
  EXPECT_TRUE(option_number(number_field::height, "20000").ok());
  EXPECT_EQ(option_number(number_field::height, "20000.1").fault, typed_fault::outside_sides);
  EXPECT_EQ(option_number(number_field::from, "1900.1").fault, typed_fault::outside_model);
  EXPECT_EQ(option_number(number_field::to, "-0.1").fault, typed_fault::outside_model);
  EXPECT_EQ(fault_name(typed_fault::outside_sides), "outside_sides");
}

}  // namespace
}  // namespace kostrel::series
