// The library against the program: for the bundled table and for generated
// tables in many layouts, the library reads the same 7620 doubles as the
// program's table load, and evaluates to the same doubles, bit for bit, as
// the program's computation, at the 381 nodes, both ends, epochs a hair
// inside the range and on either side of each node, and random epochs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kostrel/kostrel.h"
#include "program/table_file.h"
#include "core/gauss_coefficients.h"
#include "support/scratch_dir.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<double> test_epochs(std::mt19937_64& rng) {
  std::vector<double> epochs = {0.0, 1900.0, std::nextafter(0.0, 1.0), std::nextafter(1900.0, 0.0),
                                1502.5, 1e-300, 5e-324};
  for (int i = 0; i < 381; ++i) {
    double node = 5.0 * i;
    epochs.push_back(node);
    if (i > 0) epochs.push_back(std::nextafter(node, 0.0));
    if (i < 380) epochs.push_back(std::nextafter(node, 1900.0));
  }
  std::uniform_real_distribution<double> any(0.0, 1900.0);
  std::uniform_int_distribution<int> tenths(0, 19000);
  for (int i = 0; i < 2000; ++i) epochs.push_back(any(rng));
  for (int i = 0; i < 500; ++i) epochs.push_back(tenths(rng) / 10.0);
  return epochs;
}

// The program's table load, from the file in the working directory.
kostrel::core::coef_table program_table() {
  static kostrel::core::coef_table t;
  t = {};
  kostrel::program::load_coef_table(t);
  return t;
}

// Compares the library's table with the program's, then every epoch.
void expect_same_as_program(const kostrel::table& lib, const kostrel::core::coef_table& prog,
                            const std::vector<double>& epochs, const std::string& what) {
  auto values = lib.values();
  for (std::size_t k = 0; k < kostrel::table_values; ++k)
    ASSERT_TRUE(same_bits(values[k], prog.values[k])) << what << ": value " << k;

  std::vector<double> bulk_values(epochs.size() * 9), bulk_errors(epochs.size() * 9);
  bool bulk_ok = true;
  try {
    lib.evaluate(epochs, bulk_values, bulk_errors);
  } catch (const kostrel::error&) {
    bulk_ok = false;
  }
  for (std::size_t k = 0; k < epochs.size(); ++k) {
    double t = epochs[k];
    kostrel::core::gauss_coefficients g;
    kostrel::core::math_status st = kostrel::core::compute_gauss_coefficients(t, prog, g);
    if (st != kostrel::core::math_status::ok) {
      const char* code = st == kostrel::core::math_status::power_overflow ? "M6203" : "M6104";
      try {
        (void)kostrel::evaluate(lib, t);
        ADD_FAILURE() << what << ": no error at " << t;
      } catch (const kostrel::error& e) {
        EXPECT_EQ(e.code(), code) << what << " at " << t;
      }
      bulk_ok = false;
      continue;
    }
    kostrel::coefficients c = kostrel::evaluate(lib, t);
    ASSERT_TRUE(same_bits(c.epoch, t));
    for (std::size_t i = 0; i < 9; ++i) {
      ASSERT_TRUE(same_bits(c.values[i], g.gh[i])) << what << std::hexfloat << " at " << t << " gh " << i;
      ASSERT_TRUE(same_bits(c.errors[i], g.egh[i])) << what << std::hexfloat << " at " << t << " egh " << i;
      if (bulk_ok) {
        ASSERT_TRUE(same_bits(bulk_values[k * 9 + i], g.gh[i])) << what << " bulk at " << t;
        ASSERT_TRUE(same_bits(bulk_errors[k * 9 + i], g.egh[i])) << what << " bulk at " << t;
      }
    }
  }
}

TEST(LibraryAgainstProgram, BundledTable) {
  test_support::scratch_workdir wd;
  std::string text = test_support::read_file(std::string(KOSTREL_SOURCE_DIR) + "/SCH_coeff_J-41.inp");
  std::ofstream(kostrel::core::kTableFileName, std::ios::binary) << text;
  std::mt19937_64 rng(1502);
  std::vector<double> epochs = test_epochs(rng);
  kostrel::core::coef_table prog = program_table();
  expect_same_as_program(kostrel::load_table(kostrel::core::kTableFileName), prog, epochs, "bundled, file");
  expect_same_as_program(kostrel::parse_table(text), prog, epochs, "bundled, text");
}

// A number written in one of the forms the reader takes, of a magnitude
// from tiny to large, so that interpolation, products and the extended
// errors meet subnormal, ordinary and overflowing values.
std::string random_number(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> form(0, 9), scale(-8, 8), digits(1, 24);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  double v = mantissa(rng) * std::pow(10.0, scale(rng));
  int which = form(rng);
  if (which == 0) v = mantissa(rng) * 1e-310;  // subnormal
  if (which == 1) v = mantissa(rng) * 1e150;   // near the square's limit
  char text[64];
  switch (which % 5) {
    case 0: std::snprintf(text, sizeof text, "%.17g", v); break;
    case 1: std::snprintf(text, sizeof text, "%.*E", digits(rng) % 20, v); break;
    case 2: {
      std::snprintf(text, sizeof text, "%.9e", v);
      if (char* e = std::strchr(text, 'e')) *e = 'D';
      break;
    }
    case 3: std::snprintf(text, sizeof text, "%.4f", v); break;
    default: std::snprintf(text, sizeof text, "%.6g", v); break;
  }
  return text;
}

// 7620 entries with separators of every kind, a repeat now and then, null
// values, and sometimes a "/" that leaves the rest of the table 0.
std::string random_table_text(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> pick(0, 99);
  const char* separators[] = {" ", "  ", "\t", ",", " , ", "\n", "\r\n", ",\n"};
  std::string text;
  std::size_t k = 0;
  while (k < kostrel::table_values) {
    int p = pick(rng);
    if (p < 2) {
      text += ",";  // a null value: the entry stays 0
      ++k;
      continue;
    }
    if (p < 4 && k + 3 <= kostrel::table_values) {
      text += "3*" + random_number(rng);
      k += 3;
    } else if (p == 4 && k > 7000) {
      text += "/";
      break;
    } else {
      text += random_number(rng);
      ++k;
    }
    text += separators[pick(rng) % 8];
  }
  text += "\n";
  return text;
}

TEST(LibraryAgainstProgram, GeneratedTables) {
  test_support::scratch_workdir wd;
  std::mt19937_64 rng(20261218);
  for (int n = 0; n < 12; ++n) {
    std::string text = random_table_text(rng);
    std::ofstream(kostrel::core::kTableFileName, std::ios::binary | std::ios::trunc) << text;
    std::vector<double> epochs = test_epochs(rng);
    kostrel::core::coef_table prog = program_table();
    std::string what = "generated table " + std::to_string(n);
    expect_same_as_program(kostrel::load_table(kostrel::core::kTableFileName), prog, epochs, what);
    expect_same_as_program(kostrel::parse_table(text), prog, epochs, what + ", text");
  }
}

// Every row c1 = 9.9895953610111751e+145, c2 = 4.0740719526689717e+90,
// c11 = 3.2910091146424121e+63, c12 = 1.4142135623730951: the (0,0)
// error's sum is the largest double itself, a value, not an overflow.
TEST(Evaluate, ASumEqualToTheLargestDoubleIsAValue) {
  std::vector<double> v(kostrel::table_values, 0.0);
  for (std::size_t r = 0; r < kostrel::table_rows; ++r) {
    v[r * 20 + 0] = 9.9895953610111751e+145;
    v[r * 20 + 1] = 4.0740719526689717e+90;
    v[r * 20 + 10] = 3.2910091146424121e+63;
    v[r * 20 + 11] = 1.4142135623730951e+00;
  }
  kostrel::table t = kostrel::make_table(std::span<const double, kostrel::table_values>(v.data(), v.size()));
  kostrel::coefficients c = t.evaluate(1000.0);
  EXPECT_TRUE(same_bits(c.errors[0], 1.3407807929942596e+154)) << c.errors[0];
  const std::size_t n = 20000;  // in two chunks on two threads
  std::vector<double> epochs(n), values(n * 9), errors(n * 9);
  for (std::size_t k = 0; k < n; ++k) epochs[k] = static_cast<double>(k % 19001) / 10.0;
  t.evaluate(epochs, values, errors, 2);
  for (std::size_t k = 0; k < n; ++k)
    ASSERT_TRUE(same_bits(errors[k * 9], 1.3407807929942596e+154)) << epochs[k];
}

// Rows 201 and 202 (1000 and 1005 AD) hold an error whose sum, 10^600,
// exceeds the largest double; every other epoch succeeds. In a bulk call
// the failure names the epoch, wherever it lies in the blocks of 32 of a
// step of 256.
TEST(Evaluate, TheFailureNamesItsEpochAtEverySlot) {
  std::vector<double> v(kostrel::table_values, 1.0);
  for (std::size_t r : {200, 201}) {
    v[r * 20 + 1] = 1e150;
    v[r * 20 + 10] = 1e150;
  }
  kostrel::table t =
      kostrel::make_table(std::span<const double, kostrel::table_values>(v.data(), v.size()), "hot");
  const struct {
    std::size_t slot;
    const char* message;
  } cases[] = {
      {0, "hot: at epoch 1000 a result exceeds the largest double (floating-point error: overflow)"},
      {31, "hot: at epoch 1000.31 a result exceeds the largest double (floating-point error: overflow)"},
      {32, "hot: at epoch 1000.32 a result exceeds the largest double (floating-point error: overflow)"},
      {255, "hot: at epoch 1002.55 a result exceeds the largest double (floating-point error: overflow)"},
      {256, "hot: at epoch 1002.56 a result exceeds the largest double (floating-point error: overflow)"},
  };
  for (const auto& c : cases) {
    std::vector<double> epochs(300, 500.0), values(300 * 9), errors(300 * 9);
    epochs[c.slot] = 1000.0 + static_cast<double>(c.slot) / 100.0;
    try {
      t.evaluate(epochs, values, errors, 1);
      ADD_FAILURE() << "no failure at slot " << c.slot;
    } catch (const kostrel::epoch_error& e) {
      EXPECT_EQ(e.code(), "M6104");
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.index(), c.slot);
      EXPECT_EQ(e.epoch(), 1000.0 + static_cast<double>(c.slot) / 100.0);
      EXPECT_EQ(e.fault(), kostrel::epoch_fault::result_overflow);
    }
  }
}

}  // namespace
