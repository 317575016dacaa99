// The CSV and JSON of kostrel-series read back (strtod) to exactly the
// doubles kostrel::evaluate gives at the same epochs: the nodes, both ends,
// epochs a hair inside the range, and a range of several thousand epochs.
#include <kostrel/kostrel.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "series_run.h"
#include "support/exact_fixed_reference.h"

namespace series_test {
namespace {

// Every number of a text, in order: the runs of characters a number can
// hold (the CSV's header and the JSON's keys and names have none that
// start with a digit or a minus sign).
std::vector<double> numbers_in(const std::string& text) {
  std::vector<double> xs;
  const char* p = text.c_str();
  while (*p) {
    if ((*p >= '0' && *p <= '9') || *p == '-') {
      char* end = nullptr;
      xs.push_back(std::strtod(p, &end));
      p = end;
    } else if (std::isalpha(static_cast<unsigned char>(*p))) {
      while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;  // a name such as g00
    } else {
      ++p;
    }
  }
  return xs;
}

bool same_double(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The numbers the CSV rows must hold: epoch, 9 values, 9 errors per epoch.
std::vector<double> expected_numbers(const std::vector<double>& epochs) {
  kostrel::table t = kostrel::load_table(kBundledTable);
  std::vector<double> xs;
  for (double epoch : epochs) {
    kostrel::coefficients c = kostrel::evaluate(t, epoch);
    xs.push_back(c.epoch);
    xs.insert(xs.end(), c.values.begin(), c.values.end());
    xs.insert(xs.end(), c.errors.begin(), c.errors.end());
  }
  return xs;
}

void expect_same_doubles(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  std::size_t differing = 0;
  for (std::size_t k = 0; k < got.size(); ++k)
    if (!same_double(got[k], want[k]) && differing++ < 5)
      ADD_FAILURE() << "number " << k << ": " << got[k] << " instead of " << want[k];
  EXPECT_EQ(differing, 0u);
}

std::string without_header(const std::string& csv) {
  EXPECT_EQ(csv.substr(0, kBundledHead.size()), kBundledHead);
  return csv.substr(kBundledHead.size());
}

TEST(SeriesDifferential, RangesReadBackToTheLibrarysDoubles) {
  struct row {
    double from, to, step;
    std::vector<std::string> args;
  };
  const row rows[] = {
      {0, 1900, 5, {}},                                               // the 381 nodes
      {0, 1900, 0.37, {"--step", "0.37"}},                            // 5136 epochs between nodes
      {1234.5, 1300, 0.1, {"--from", "1234.5", "--to", "1300", "--step", "0.1"}},
  };
  for (const row& r : rows) {
    std::vector<double> epochs;
    for (int i = 0; r.from + i * r.step <= r.to; ++i) epochs.push_back(r.from + i * r.step);
    std::vector<std::string> args = r.args;
    args.insert(args.end(), {"--table", kBundledTable});
    run_result got = run_series(args);
    ASSERT_EQ(got.status, 0) << got.err;
    expect_same_doubles(numbers_in(without_header(got.out)), expected_numbers(epochs));
  }
}

TEST(SeriesDifferential, ListedEpochsAHairInsideAndJsonReadBackToTheLibrarysDoubles) {
  std::vector<double> epochs = {0,
                                std::nextafter(0.0, 1.0),
                                1e-300,
                                std::nextafter(5.0, 0.0),
                                5,
                                std::nextafter(5.0, 10.0),
                                1502.5,
                                std::nextafter(1900.0, 0.0),
                                1900,
                                0.1 + 0.2};
  std::string list = "# a hair inside the range and around a node\n";
  for (double t : epochs) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g\n", t);
    list += buf;
  }
  run_result csv = run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().with_input(list));
  ASSERT_EQ(csv.status, 0) << csv.err;
  expect_same_doubles(numbers_in(without_header(csv.out)), expected_numbers(epochs));
  run_result json = run_series({"--table", kBundledTable, "--epochs", "-", "--format", "json"}, run_options().with_input(list));
  ASSERT_EQ(json.status, 0) << json.err;
  std::string series = json.out.substr(json.out.find("\"series\""));
  expect_same_doubles(numbers_in(series), expected_numbers(epochs));
}

// --decimals N: each value and error is the report's field of N places
// (the exact reference's, on a field wide enough), unpadded, "0" before a
// leading point, no point at the end; the epoch stays the shortest text.
// Deterministic random epochs, and every N allowed.
std::string csv_fixed(double x, int decimals) {
  std::string text = test_support::reference_fixed(x, 340, decimals);
  text.erase(0, text.find_first_not_of(' '));
  if (text[0] == '.') text.insert(0, "0");
  if (text.starts_with("-.")) text.insert(1, "0");
  if (text.back() == '.') text.pop_back();
  return text;
}

TEST(SeriesDifferential, DecimalsAreTheReportsRoundingOfTheLibrarysDoubles) {
  std::mt19937_64 rng(0x646563696d616c73ull);
  std::vector<double> epochs = {0, 5, 1500, 1502.5, 1900};
  for (int k = 0; k < 200; ++k) epochs.push_back(std::ldexp(static_cast<double>(rng() >> 11), -53) * 1900);
  std::string list;
  for (double t : epochs) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g\n", t);
    list += buf;
  }
  const std::vector<double> want = expected_numbers(epochs);
  for (int decimals = 0; decimals <= 16; ++decimals) {
    run_result got = run_series({"--table", kBundledTable, "--epochs", "-", "--decimals", std::to_string(decimals)},
                                run_options().with_input(list));
    ASSERT_EQ(got.status, 0) << got.err;
    std::string expected = kBundledHead;
    for (std::size_t row = 0; row < epochs.size(); ++row) {
      for (std::size_t i = 0; i < 19; ++i) {
        const double x = want[row * 19 + i];
        std::string text;
        if (i == 0) {  // the epoch, as the CSV has it: it must read back as the epoch
          text = got.out.substr(expected.size(), got.out.find(',', expected.size()) - expected.size());
          EXPECT_TRUE(same_double(std::strtod(text.c_str(), nullptr), x)) << text;
        } else {
          text = csv_fixed(x, decimals);
        }
        expected += text + (i == 18 ? "\n" : ",");
      }
    }
    EXPECT_TRUE(got.out == expected) << decimals << " places:\n" << got.out.substr(0, 600) << "\nwant\n"
                                     << expected.substr(0, 600);
  }
}

}  // namespace
}  // namespace series_test
