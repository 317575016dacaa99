// The library's tables made from numbers, its threads, its range check,
// its shortest texts and its version macros.
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "kostrel/kostrel.h"
#include <kostrel/text.h>
#include "kostrel/version.h"

namespace {

// Checks make_table, the threaded bulk evaluate, in_model, append_shortest and the version macros.
// Tables come from the bundled file or from arrays filled in the test, so a test can plant one bad
// value at a known index and expect the exact code and message. Results are compared by their
// bytes, and the one-thread run serves as the reference for the other thread counts.
const std::string kBundled = KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp";

// Compares bytes because == would take -0 for 0 and a NaN as unequal to itself. The empty case
// returns before memcmp, since data() of an empty vector may be null.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(MakeTable, TheNumbersOfATableGiveTheSameTable) {
  kostrel::table t = kostrel::load_table(kBundled);
  std::array<double, kostrel::table_values> numbers;
  std::copy(t.values().begin(), t.values().end(), numbers.begin());
  kostrel::table u = kostrel::make_table(numbers, "copy");
  numbers[0] = 0;  // the table keeps its own copy
  EXPECT_EQ(u.source(), "copy");
  // Compared with t, since numbers no longer holds the original first value.
  EXPECT_EQ(std::memcmp(u.values().data(), t.values().data(), sizeof numbers), 0);
  for (double epoch : {0.0, 1502.5, 1900.0}) {
    kostrel::coefficients a = t.evaluate(epoch), b = u.evaluate(epoch);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << epoch;
  }
  EXPECT_EQ(kostrel::make_table(numbers).source(), "<values>");
}

TEST(MakeTable, NumbersThatAreNotFiniteAreRefused) {
  std::array<double, kostrel::table_values> numbers{};
  const struct {
    // Index counts from 0 along rows of 20, the message from 1: 46 = 2*20 + 6 is row 3, column 7.
    std::size_t index;
    double value;
    const char* message;
  } cases[] = {
      {0, std::numeric_limits<double>::quiet_NaN(), "m: row 1, column 1 is not finite (nan)"},
      {46, std::numeric_limits<double>::infinity(), "m: row 3, column 7 is not finite (inf)"},
      {7619, -std::numeric_limits<double>::infinity(), "m: row 381, column 20 is not finite (-inf)"},
  };
  for (const auto& c : cases) {
    // Refilled for each case, so that the table holds one bad value and the message can only mean
    // that one.
    numbers.fill(1.0);
    numbers[c.index] = c.value;
    try {
      (void)kostrel::make_table(numbers, "m");
      ADD_FAILURE() << c.message << ": no error";
    } catch (const kostrel::error& e) {
      EXPECT_EQ(e.code(), "E0004");
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// A count of threads is itself; 0 is one per processor that the process
// may use: on Linux, those of its CPU affinity (not every processor of the
// machine): 1 once this thread is bound to one processor.
TEST(Threads, ZeroThreadsAreOnePerProcessorThatTheProcessMayUse) {
  EXPECT_EQ(kostrel::thread_count(1), 1u);
  EXPECT_EQ(kostrel::thread_count(7), 7u);
  EXPECT_EQ(kostrel::thread_count(4096), 4096u);
  EXPECT_GE(kostrel::thread_count(0), 1u);
  EXPECT_LE(kostrel::thread_count(0), 4096u);
#if defined(__linux__)
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  EXPECT_EQ(kostrel::thread_count(0), static_cast<unsigned>(CPU_COUNT(&mine)));
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &mine)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(kostrel::thread_count(0), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
#endif
}

// Counts around the chunk size of 8192 and counts that do not divide: any
// number of threads gives the bits of one.
TEST(Threads, TheResultsDoNotDependOnTheThreads) {
  kostrel::table t = kostrel::load_table(kBundled);
  std::mt19937_64 rng(15);
  std::uniform_real_distribution<double> uniform(0.0, 1900.0);
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{16383},
                        std::size_t{16384}, std::size_t{16385}, std::size_t{42001}}) {
    std::vector<double> epochs(n);
    for (double& e : epochs) e = uniform(rng);
    std::vector<double> v1(9 * n), e1(9 * n);
    t.evaluate(epochs, v1, e1, 1);
    for (std::size_t k = 0; k < n; k += 997) {  // one thread is the scalar evaluate
      kostrel::coefficients c = t.evaluate(epochs[k]);
      ASSERT_EQ(std::memcmp(c.values.data(), &v1[9 * k], 9 * sizeof(double)), 0) << n << " " << k;
    }
    // The stride of 997 can step over the end: for 42001 epochs it last lands on 41874, so the
    // final epoch, in the short last chunk, is checked here, by its errors.
    if (n > 0) {
      kostrel::coefficients last = t.evaluate(epochs[n - 1]);
      ASSERT_EQ(std::memcmp(last.errors.data(), &e1[9 * (n - 1)], 9 * sizeof(double)), 0) << n;
    }
    for (unsigned threads : {0u, 2u, 3u, 5u, 64u}) {
      // Filled with -1 so that a slot no thread writes shows up as a difference from the
      // reference.
      std::vector<double> v(9 * n, -1.0), e(9 * n, -1.0);
      t.evaluate(epochs, v, e, threads);
      EXPECT_TRUE(same_bits(v, v1) && same_bits(e, e1)) << n << " epochs on " << threads << " threads";
    }
  }
}

TEST(Threads, AFailureIsThatOfTheFirstEpochThatFails) {
  // Rows 301 and 302 hold 1e200: epochs from 1500 to 1505 AD overflow.
  std::array<double, kostrel::table_values> numbers;
  numbers.fill(0.5);
  for (std::size_t row : {301u, 302u}) numbers[(row - 1) * 20] = 1e200;
  kostrel::table t = kostrel::make_table(numbers, "hot");
  std::vector<double> epochs(5 * 8192, 100.0), v(9 * epochs.size()), e(9 * epochs.size());
  epochs[30000] = 1502.5;
  epochs[35000] = 1501.0;
  for (unsigned threads : {1u, 4u}) {
    try {
      t.evaluate(epochs, v, e, threads);
      ADD_FAILURE() << "no overflow";
    } catch (const kostrel::epoch_error& err) {
      EXPECT_EQ(err.code(), "M6203");
      EXPECT_STREQ(err.what(), "hot: at epoch 1502.5 a square in the error formula exceeds the largest double "
                               "(**: OVERFLOW error)");
      EXPECT_EQ(err.index(), 30000u);
      EXPECT_EQ(err.epoch(), 1502.5);
      EXPECT_EQ(err.fault(), kostrel::epoch_fault::square_overflow);
    }
  }
  // The fields of a refused epoch: as given, its index, its fault.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double epoch;
    std::size_t index;
    kostrel::epoch_fault fault;
    const char* message;
  } refused[] = {
      {1900.5, 30000, kostrel::epoch_fault::outside_model, "epoch 1900.5 at index 30000 is outside 0..1900 AD"},
      {-1e-300, 8191, kostrel::epoch_fault::outside_model, "epoch -1e-300 at index 8191 is outside 0..1900 AD"},
      {nan, 0, kostrel::epoch_fault::not_a_number, "epoch nan at index 0 is not a number"},
      {-std::numeric_limits<double>::infinity(), 40959, kostrel::epoch_fault::outside_model,
       "epoch -inf at index 40959 is outside 0..1900 AD"},
  };
  for (const auto& r : refused) {
    std::vector<double> given(epochs.size(), 100.0);
    given[r.index] = r.epoch;
    try {
      t.evaluate(given, v, e, 4);
      ADD_FAILURE() << "no range error";
    } catch (const kostrel::epoch_error& err) {
      EXPECT_EQ(err.code(), "E0001");
      EXPECT_STREQ(err.what(), r.message);
      EXPECT_EQ(err.index(), r.index);
      EXPECT_EQ(std::isnan(err.epoch()), std::isnan(r.epoch));
      if (!std::isnan(r.epoch)) {
        EXPECT_EQ(err.epoch(), r.epoch);
      }
      EXPECT_EQ(err.fault(), r.fault);
    }
  }
  try {
    (void)t.evaluate(2000.0);
    ADD_FAILURE() << "no range error";
  } catch (const kostrel::epoch_error& err) {
    EXPECT_STREQ(err.what(), "epoch 2000 is outside 0..1900 AD");
    EXPECT_EQ(err.index(), 0u);
    EXPECT_EQ(err.epoch(), 2000.0);
  }
}

// The range test is made on the bits: every kind of double gets the answer
// of 0 <= x <= 1900, and none raises a flag (an ordered comparison with a
// NaN raises "invalid"), so that one epoch's evaluation needs no guard of
// the floating-point state for its test.
TEST(Library, TheRangeTestAnswersForEveryKindOfDoubleAndRaisesNoFlag) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    bool inside;
  } cases[] = {{0.0, true},
               {-0.0, true},
               {0x1p-1074, true},
               {1502.5, true},
               {1900.0, true},
               {std::nextafter(1900.0, 2000.0), false},
               {-0x1p-1074, false},
               {-1.0, false},
               {inf, false},
               {-inf, false},
               {std::numeric_limits<double>::quiet_NaN(), false},
               {-std::numeric_limits<double>::quiet_NaN(), false},
               {std::numeric_limits<double>::signaling_NaN(), false}};
  for (const auto& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(kostrel::in_model(c.x), c.inside) << c.x;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << c.x;
  }
}

TEST(Library, RangeShortestTextAndVersionMacros) {
  EXPECT_TRUE(kostrel::in_model(0.0) && kostrel::in_model(1900.0) && kostrel::in_model(-0.0));
  EXPECT_FALSE(kostrel::in_model(std::nextafter(1900.0, 2000.0)));
  EXPECT_FALSE(kostrel::in_model(-1e-300));
  EXPECT_FALSE(kostrel::in_model(std::numeric_limits<double>::quiet_NaN()));
  // Each text must read back as the same double: 0.30000000000000004 needs all 17 digits because
  // 0.3 is a neighbouring double, and -0 keeps its sign.
  const struct {
    double x;
    const char* text;
  } shortest[] = {{1502.5, "1502.5"}, {0.1, "0.1"}, {-0.0, "-0"}, {1e20, "1e+20"},
                  {0.30000000000000004, "0.30000000000000004"}, {-2.2250738585072014e-308, "-2.2250738585072014e-308"}};
  for (const auto& s : shortest) {
    // Starts with text already in the string, to show that append_shortest adds to it and does not
    // replace it.
    std::string out = "x=";
    kostrel::append_shortest(out, s.x);
    EXPECT_EQ(out, std::string("x=") + s.text);
  }
  // A version change must update the three numbers and the string together, here and in the
  // header.
  EXPECT_EQ(KOSTREL_VERSION_MAJOR, 1);
  EXPECT_EQ(KOSTREL_VERSION_MINOR, 0);
  EXPECT_EQ(KOSTREL_VERSION_PATCH, 0);
  EXPECT_STREQ(KOSTREL_VERSION_STRING, "1.0.0");
  EXPECT_EQ(kostrel::version(), KOSTREL_VERSION_STRING);
}

}  // namespace
