// The shared cases (tests/conformance/cases.tsv) through the libraries'
// own calls: the library's number reader, bulk evaluate and table reader,
// and the series library's rule for each kind of field (field_rules.h),
// its ranges, its epochs lists and its sample tables. The outcome is the table's: the
// values' bits, or the fault's kind, code and place.
#include <gtest/gtest.h>

#include <kostrel/kostrel.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "series/epoch_list.h"
#include "series/epoch_text.h"
#include "series/field_rules.h"
#include "series/input_text.h"
#include "series/sample_table.h"
#include "series/series_errors.h"
#include "support/conformance_cases.h"

namespace kostrel::series {
namespace {

using conformance::test_case;

const std::map<kostrel::epoch_fault, std::string> kEpochFaultNames = {
    {kostrel::epoch_fault::outside_model, "outside_model"},
    {kostrel::epoch_fault::not_a_number, "not_a_number"},
    {kostrel::epoch_fault::result_overflow, "result_overflow"},
    {kostrel::epoch_fault::square_overflow, "square_overflow"},
};

// The library's codes of the table's faults.
const std::map<std::string, std::string> kTableFaults = {
    {"F6103", "invalid_number"}, {"F6102", "number_overflow"}, {"F6501", "table_ended"}};

// The faults of a sample table that are not of one cell, by their words.
const std::map<std::string, std::string> kTableWords = {{"column_twice", "appears twice"}};

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expect_bits(const std::vector<double>& got, const test_case& c) {
  ASSERT_TRUE(c.ok) << c.name() << ": read, not refused";
  ASSERT_EQ(got.size(), c.values.size()) << c.name();
  for (std::size_t k = 0; k < got.size(); ++k)
    EXPECT_EQ(conformance::to_bits(got[k]), conformance::to_bits(c.values[k])) << c.name() << " at " << k;
}

void expect_place(const std::string& message, const std::string& name, const test_case& c) {
  if (c.at != "-") {
    EXPECT_NE(message.find(name + ":" + c.at + ":"), std::string::npos) << c.name() << ": " << message;
  }
}

// An epochs list or a sample table, whole.
void file_case(const test_case& c) {
  const std::string bytes = read_bytes(conformance::kFiles + "/" + c.text);
  const char decimal = c.decimal;  // 0: none given
  try {
    std::vector<double> epochs =
        c.kind == "list_file" ? parse_epochs(bytes, c.text, decimal)
                              : parse_sample_table(decoded_text(bytes), c.text, "age", 0, decimal).epochs;
    expect_bits(epochs, c);
  } catch (const epoch_error& e) {
    ASSERT_FALSE(c.ok) << c.name() << ": " << e.what();
    EXPECT_EQ(fault_name(e.fault), c.fault) << c.name() << ": " << e.what();
    expect_place(e.what(), c.text, c);
  } catch (const run_failure& e) {
    // A fault of the table itself, known by its words.
    ASSERT_FALSE(c.ok) << c.name() << ": " << e.what();
    ASSERT_TRUE(kTableWords.count(c.fault)) << c.name() << ": " << e.what();
    EXPECT_NE(std::string(e.what()).find(kTableWords.at(c.fault)), std::string::npos) << c.name() << ": " << e.what();
    expect_place(e.what(), c.text, c);
  }
}

void library_case(const test_case& c) {
  if (c.kind == "number") {
    try {
      expect_bits({kostrel::parse_number(c.text)}, c);
    } catch (const kostrel::error& e) {
      ASSERT_FALSE(c.ok) << c.name() << ": " << e.what();
      EXPECT_EQ(e.code(), c.code) << c.name();
      EXPECT_EQ(kTableFaults.at(e.code()), c.fault) << c.name();
    }
  } else if (c.kind == "epochs" || c.kind == "table_file") {
    const std::vector<double> epochs = c.kind == "epochs" ? conformance::epochs_of(c) : std::vector<double>{1502.5};
    std::vector<double> values(9 * epochs.size()), errors(9 * epochs.size());
    const std::string table = c.kind == "epochs" ? c.table : c.text;
    try {
      kostrel::table t = kostrel::load_table(conformance::table_path(table));
      t.evaluate(epochs, values, errors);
      std::vector<double> got;
      for (std::size_t k = 0; k < epochs.size(); ++k) {
        got.insert(got.end(), values.begin() + 9 * k, values.begin() + 9 * k + 9);
        got.insert(got.end(), errors.begin() + 9 * k, errors.begin() + 9 * k + 9);
      }
      expect_bits(got, c);
    } catch (const kostrel::epoch_error& e) {
      ASSERT_FALSE(c.ok) << c.name() << ": " << e.what();
      EXPECT_EQ(e.code(), c.code) << c.name();
      EXPECT_EQ(kEpochFaultNames.at(e.fault()), c.fault) << c.name();
      EXPECT_EQ(std::to_string(e.index()), c.at) << c.name();
      EXPECT_EQ(conformance::to_bits(e.epoch()), conformance::to_bits(epochs.at(e.index()))) << c.name();
    } catch (const kostrel::error& e) {
      ASSERT_FALSE(c.ok) << c.name() << ": " << e.what();
      EXPECT_EQ(e.code(), c.code) << c.name();
      EXPECT_EQ(kTableFaults.at(e.code()), c.fault) << c.name();
      expect_place(e.what(), table, c);
    }
  }
}

void expect_reading(const typed_reading& r, const test_case& c) {
  if (r.ok()) return expect_bits({r.value}, c);
  EXPECT_FALSE(c.ok) << c.name() << ": refused as " << fault_name(r.fault);
  EXPECT_EQ(fault_name(r.fault), c.fault) << c.name();
}

// A field, by the series library's rule of its kind.
bool field_case(const test_case& c) {
  if (c.kind == "epoch_option") {
    expect_reading(option_number(number_field::from, c.text, c.decimal), c);
    expect_reading(option_number(number_field::to, c.text, c.decimal), c);
  } else if (c.kind == "step_option") {
    expect_reading(option_number(number_field::step, c.text, c.decimal), c);
  } else if (c.kind == "side_option") {
    expect_reading(option_number(number_field::width, c.text, c.decimal), c);
    expect_reading(option_number(number_field::height, c.text, c.decimal), c);
  } else if (c.kind == "list_line") {
    expect_reading(list_line(c.text, c.decimal), c);
  } else if (c.kind == "sample_cell") {
    expect_reading(sample_cell(c.text, c.decimal, c.separator), c);
  } else if (c.kind == "range") {
    std::vector<std::string> w = conformance::words(c.text);
    typed_reading from = option_number(number_field::from, w.at(0)), to = option_number(number_field::to, w.at(1)),
                  step = option_number(number_field::step, w.at(2));
    EXPECT_TRUE(from.ok() && to.ok() && step.ok()) << c.name();
    try {
      expect_bits(epoch_range(from.value, to.value, step.value), c);
    } catch (const too_many_epochs& e) {
      EXPECT_EQ(c.fault, "too_many_epochs") << c.name() << ": " << e.what();
    }
  } else {
    return false;
  }
  return true;
}

TEST(Conformance, EveryCaseOfTheLibrariesHasItsOutcome) {
  std::size_t tried = 0;
  for (const test_case& c : conformance::cases()) {
    if (c.kind == "list_file" || c.kind == "sample_file") {
      file_case(c);
    } else if (!field_case(c)) {
      library_case(c);
    }
    ++tried;
  }
  EXPECT_GT(tried, 100u);
}

}  // namespace
}  // namespace kostrel::series
