#include "core/fixed_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <string>

#include "support/exact_fixed_reference.h"

namespace {

std::string field(double x, int width, int decimals) {
  // Guard bytes on both sides: exactly `width` bytes are written.
  std::string buf(static_cast<std::size_t>(width) + 2, '#');
  kostrel::core::format_fixed(x, width, decimals, buf.data() + 1);
  EXPECT_EQ(buf.front(), '#');
  EXPECT_EQ(buf.back(), '#');
  return buf.substr(1, static_cast<std::size_t>(width));
}

struct field_case {
  double value;
  int width;
  int decimals;
  const char* text;
};

// The report's own renderings, ties, the width boundary and magnitudes far
// outside the report's.
constexpr field_case kCases[] = {
    {0, 5, 0, "   0."},
    {1, 5, 0, "   1."},
    {0.4, 5, 0, "   0."},
    {0.5, 5, 0, "   1."},
    {2.5, 5, 0, "   3."},
    {-0.6, 5, 0, "  -1."},
    {-0.4, 5, 0, "   0."},  // rounds to zero: no minus
    {0.5, 12, 4, "       .5000"},
    {-0.5, 12, 4, "      -.5000"},
    {0, 12, 4, "       .0000"},
    {-0.0, 12, 4, "       .0000"},
    {-0.00004, 12, 4, "       .0000"},
    {0.00006, 12, 4, "       .0001"},
    {0.00035, 12, 4, "       .0004"},  // 17 digits first make it a tie, then up
    {0.99996, 12, 4, "      1.0000"},
    {-123.45678, 12, 4, "   -123.4568"},
    {-123456.7, 12, 4, "-123456.7000"},   // exactly 12: no blank
    {-1234567, 12, 4, "************"},    // one more: asterisks
    {9999999.99994, 12, 4, "9999999.9999"},
    {9999999.99995, 12, 4, "9999999.9999"},  // stored below the tie, 17 digits keep it there
    {9999999.99996, 12, 4, "************"},  // carries to 10000000.0000
    {0.125, 12, 2, "         .13"},
    {0.03125, 12, 4, "       .0313"},
    {0, 7, 1, "     .0"},
    {0.05, 7, 1, "     .1"},
    {900.5, 7, 1, "  900.5"},
    {1899.96, 7, 1, " 1900.0"},
    {1502.5, 7, 1, " 1502.5"},
    {12.345678, 24, 4, "                 12.3457"},
    {1.2345678901234568e18, 24, 4, "1234567890123457000.0000"},
    {1.2345678901234568e19, 24, 4, "************************"},
    {0.00005, 12, 4, "       .0001"},   // below the first shown place, a tie: up
    {0.0000499, 12, 4, "       .0000"},
    {0.000009, 12, 4, "       .0000"},  // below 10^-(d+1)
    {-0.000009, 5, 0, "   0."},
    {0.5, 1, 0, "*"},
    {7, 2, 0, "7."},
    {5e-324, 5, 0, "   0."},
    {1.7976931348623157e308, 5, 0, "*****"},
};

TEST(FormatFixed, RendersTheTable) {
  for (const field_case& c : kCases) {
    EXPECT_EQ(field(c.value, c.width, c.decimals), c.text)
        << "value " << c.value << " (" << c.width << "," << c.decimals << ")";
    // The table also pins the reference the differential test trusts.
    EXPECT_EQ(test_support::reference_fixed(c.value, c.width, c.decimals), c.text)
        << "reference, value " << c.value << " (" << c.width << "," << c.decimals << ")";
  }
}

TEST(FormatFixed, ManyDecimalsGoStraightToTheField) {
  // A field far wider than any digit buffer: 16 significant digits, then zeros.
  const std::string text = field(1.0 / 3, 402, 400);
  EXPECT_EQ(text, " ." + std::string(16, '3') + std::string(384, '0'));
  EXPECT_EQ(field(1e-300, 303, 301), " ." + std::string(299, '0') + "10");
  EXPECT_EQ(field(-1e-300, 303, 301), "-." + std::string(299, '0') + "10");
  EXPECT_EQ(field(1e300, 5, 400), "*****");
}

// ---- Differential test against the exact reference ----

// Cases per run: KOSTREL_DIFF_CASES, else a million (fewer under sanitizers).
std::size_t differential_cases() {
  if (const char* env = std::getenv("KOSTREL_DIFF_CASES")) return std::strtoull(env, nullptr, 10);
#if defined(__SANITIZE_ADDRESS__)
  return 50000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return 50000;
#endif
#endif
  return 1000000;
}

struct shape {
  int width;
  int decimals;
};
constexpr shape kReportShapes[] = {{5, 0}, {7, 1}, {12, 4}, {24, 4}};

class case_source {
 public:
  explicit case_source(std::uint64_t seed) : rng_(seed) {}

  double value() {
    double v;
    do {
      v = draw();
    } while (!std::isfinite(v));
    return (rng_() & 1) ? -v : v;
  }

  shape field_shape() {
    if (rng_() % 2 == 0) return kReportShapes[rng_() % 4];
    return {static_cast<int>(1 + rng_() % 40), static_cast<int>(rng_() % 21)};
  }

 private:
  double uniform() { return std::ldexp(static_cast<double>(rng_() >> 11), -53); }

  double draw() {
    switch (rng_() % 6) {
      case 0:  // any bit pattern: every magnitude, subnormals included
        return std::bit_cast<double>(rng_());
      case 1:  // subnormals and the smallest normals
        return std::bit_cast<double>(rng_() & ((1ull << 53) - 1));
      case 2:  // the report's magnitudes
        return uniform() * std::pow(10.0, static_cast<int>(rng_() % 14) - 6);
      case 3:  // around the edges of the integer fast path, 1e-20 .. 1e40
        return (1 + 9 * uniform()) * std::pow(10.0, static_cast<int>(rng_() % 61) - 20);
      case 4:  // a few ulps around a decimal tie a.b5 with up to 8 + 8 digits
        return near_tie();
      default:  // short binary fractions: exact ties such as 2.5, 0.125, 0.03125
        return std::ldexp(static_cast<double>(rng_() % 100000), -static_cast<int>(rng_() % 12));
    }
  }

  double near_tie() {
    const int places = static_cast<int>(rng_() % 9);
    const double whole = static_cast<double>(rng_() % 100000000);
    const double tie = (whole * 10 + 5) / std::pow(10.0, places + 1);
    double v = tie;
    for (int steps = static_cast<int>(rng_() % 7) - 3; steps != 0; steps += steps < 0 ? 1 : -1) {
      v = std::nextafter(v, steps < 0 ? 0.0 : HUGE_VAL);
    }
    return v;
  }

  std::mt19937_64 rng_;
};

TEST(FormatFixed, AgreesWithExactReference) {
  const std::size_t cases = differential_cases();
  case_source source(0x6b6f737472656cull);
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < cases; ++i) {
    const double x = source.value();
    const shape s = source.field_shape();
    const std::string want = test_support::reference_fixed(x, s.width, s.decimals);
    const std::string got = field(x, s.width, s.decimals);
    if (got != want && ++mismatches <= 10) {
      ADD_FAILURE() << "value " << std::hexfloat << x << std::defaultfloat << " = "
                    << std::setprecision(17) << x << " (" << s.width << "," << s.decimals
                    << "): got \"" << got << "\", want \"" << want << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0u) << "of " << cases << " cases";
  std::printf("%zu differential cases, %zu mismatches\n", cases, mismatches);
}

// append_fixed: the text of a field wide enough for it, without the blanks.
std::string appended(double x, int decimals) {
  std::string out = "#";
  kostrel::core::append_fixed(out, x, decimals);
  return out.substr(1);
}

TEST(AppendFixed, TheFieldsTextWithoutItsPadding) {
  struct text_case {
    double value;
    int decimals;
    const char* text;
  };
  constexpr text_case kTexts[] = {
      {-123.45678, 4, "-123.4568"}, {0.5, 4, ".5000"},   {2.5, 0, "3."},     {0.4, 0, "0."},
      {-0.00004, 4, ".0000"},       {0.00035, 4, ".0004"}, {0.125, 2, ".13"}, {-1234567, 4, "-1234567.0000"},
      {1e20, 1, "100000000000000000000.0"},
  };
  for (const text_case& c : kTexts) EXPECT_EQ(appended(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  EXPECT_EQ(appended(-1.7976931348623157e308, 0), "-1797693134862316" + std::string(293, '0') + ".");
  EXPECT_EQ(appended(5e-324, 16), ".0000000000000000");
}

TEST(AppendFixed, AgreesWithTheExactReferenceOfAWideField) {
  case_source source(0x617070656e64ull);
  std::size_t mismatches = 0;
  const std::size_t cases = std::min<std::size_t>(differential_cases(), 200000);
  for (std::size_t i = 0; i < cases; ++i) {
    const double x = source.value();
    const int decimals = static_cast<int>(i % 21);
    std::string want = test_support::reference_fixed(x, 340, decimals);
    want.erase(0, want.find_first_not_of(' '));
    const std::string got = appended(x, decimals);
    if (got != want && ++mismatches <= 10)
      ADD_FAILURE() << "value " << std::setprecision(17) << x << ", " << decimals << " places: got \"" << got
                    << "\", want \"" << want << "\"";
  }
  EXPECT_EQ(mismatches, 0u) << "of " << cases << " cases";
}

}  // namespace
