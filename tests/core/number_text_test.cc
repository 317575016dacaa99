// Tests of kostrel::core::convert_number_text: the syntax, the rounding rule's marked
// cases, the powers-of-ten table against GMP, and a differential run over
// random texts against the exact reference.
#include "core/number_text.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "support/exact_number_reference.h"
#include "support/stepwise_number_reference.h"
#include "core/pow10_table.h"

namespace {

using kostrel::core::convert_number_text;
using kostrel::core::number_status;

struct reading {
  number_status status;
  double value;
};

reading read(std::string_view text) {
  double out = 12345.0;
  number_status status = convert_number_text(text.data(), text.data() + text.size(), out);
  return {status, out};
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

const char* name(number_status s) {
  switch (s) {
    case number_status::ok: return "ok";
    case number_status::invalid: return "invalid";
    case number_status::overflow: return "overflow";
  }
  return "?";
}

struct text_case {
  const char* text;
  number_status status;
  double value;  // when ok; compared bit for bit (the sign of zero counts)
};

constexpr number_status ok = number_status::ok;
constexpr number_status invalid = number_status::invalid;
constexpr number_status overflow = number_status::overflow;

void expect_readings(const text_case* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const text_case& c = cases[i];
    reading r = read(c.text);
    EXPECT_EQ(r.status, c.status) << '"' << c.text << "\" gave " << name(r.status);
    if (r.status == ok && c.status == ok) {
      EXPECT_EQ(bits(r.value), bits(c.value))
          << '"' << c.text << "\" read as " << std::hexfloat << r.value << ", not " << c.value;
    }
    if (r.status != ok) {
      EXPECT_EQ(r.value, 12345.0) << '"' << c.text << "\" changed the target";
    }
    // The reference of the differential test must know these cases too.
    test_support::exact_reading x = test_support::exact_number_reading(c.text);
    EXPECT_EQ(x.status, c.status) << "reference: \"" << c.text << '"';
    if (x.status == ok && c.status == ok) {
      EXPECT_EQ(bits(x.value), bits(c.value)) << "reference: \"" << c.text << '"';
    }
  }
}

TEST(NumberText, ReadsTheNumberSyntax) {
  static const text_case cases[] = {
      {"1900", ok, 1900}, {"+1900", ok, 1900}, {"1900.", ok, 1900}, {"0001900.000", ok, 1900},
      {".5", ok, 0.5}, {"5e-1", ok, 0.5}, {"5D-1", ok, 0.5}, {"5d-1", ok, 0.5}, {"5E-1", ok, 0.5},
      {"5-1", ok, 0.5}, {"5.e-1", ok, 0.5}, {"-.5", ok, -0.5}, {"1.5E3", ok, 1500},
      {"1.5e+3", ok, 1500}, {"1.5d3", ok, 1500}, {"1.5D3", ok, 1500}, {"1.5+3", ok, 1500},
      {"15.E2", ok, 1500}, {"-1.5-3", ok, -0.0015}, {"1E000000000000000000000001", ok, 10},
      {"0.0012", ok, 0.0012}, {"-0.123456", ok, -0.123456}, {"31245.67", ok, 31245.67},
      {"-0", ok, -0.0}, {"+0", ok, 0.0}, {"0", ok, 0.0}, {"-0.000E-7", ok, -0.0}, {"0E9999", ok, 0.0},
      {"-00.E+99999999999999999999", ok, -0.0}, {"1.5Q3", invalid, 0}, {"1.5E", invalid, 0},
      {"1.5E+", invalid, 0}, {"5-", invalid, 0}, {"+", invalid, 0}, {"-", invalid, 0}, {".", invalid, 0},
      {"-.", invalid, 0}, {"", invalid, 0}, {"1.2.3", invalid, 0}, {"1..5", invalid, 0},
      {"1.5E3.0", invalid, 0}, {"0x1A", invalid, 0}, {"INF", invalid, 0}, {"-inf", invalid, 0},
      {"NAN", invalid, 0}, {"abc", invalid, 0}, {"e5", invalid, 0}, {".e5", invalid, 0},
      {"++1", invalid, 0}, {"1e+-1", invalid, 0}, {"1.5--3", invalid, 0}, {"1E1E1", invalid, 0},
      {"1.5e3d", invalid, 0}, {"1 ", invalid, 0}, {" 1", invalid, 0}, {"1,5", invalid, 0},
      {"1_000", invalid, 0}, {"1E400", overflow, 0}, {"1E99999", overflow, 0},
      {"-1E99999", overflow, 0}, {"1E5201", overflow, 0}, {"0.001E5203", overflow, 0},
      {"1E-400", ok, 0.0}, {"-1E-400", ok, -0.0}, {"1E-5201", ok, 0.0}, {"-1E-99999", ok, -0.0},
  };
  expect_readings(cases, std::size(cases));
}

TEST(NumberText, RejectsBytesOutsideTheSyntax) {
  static const std::string texts[] = {std::string("1\0", 2), std::string("\0", 1), "1\t", "1\r\n",
                                      "\x1a", "1\xff", "1E\xb3"};
  for (const std::string& t : texts) EXPECT_EQ(read(t).status, invalid) << "length " << t.size();
}

TEST(NumberText, AnEmptyTextIsNoNumberWhateverItsPointer) {
  static const char some[] = "5";
  for (const char* p : {static_cast<const char*>(nullptr), some, some + 1}) {
    double out = 12345.0;
    EXPECT_EQ(kostrel::core::convert_number_text(p, p, out), invalid) << (p == nullptr ? "null" : "not null");
    EXPECT_EQ(out, 12345.0);
  }
}

// The explicit exponent's accumulator stops at 5201: far beyond the range,
// except after thousands of zeros that move the point back.
TEST(NumberText, CapsTheExplicitExponentAt5201) {
  std::string zeros(5000, '0');
  struct long_case {
    std::string text;
    const char* reads_as;
  };
  const long_case cases[] = {
      {"0." + zeros + "1E5300", "1E200"},  // E = 5201 - 5001
      {"-0." + zeros + "1E5201", "-1E200"},
      {"1" + zeros + "E-5300", "1E-201"},  // E = 5000 - 5201
      {"1" + zeros + "E-99999999", "1E-201"},
      {"1" + zeros + "E-5100", "1E-100"},
      {"1" + zeros + "E+201", "1E5201"},  // E above 5200: overflow
  };
  for (const long_case& c : cases) {
    reading r = read(c.text), expected = read(c.reads_as);
    EXPECT_EQ(r.status, expected.status) << c.text.substr(0, 12) << "... reads as " << c.reads_as;
    EXPECT_EQ(bits(r.value), bits(expected.value)) << c.text.substr(0, 12) << "... reads as " << c.reads_as;
  }
}

// Ties and three-quarter points go to the smaller magnitude; at most 24
// significant digits take part, the rest are ignored, not rounded in.
TEST(NumberText, RoundsByTheReadingsOwnRule) {
  static const text_case cases[] = {
      {"9007199254740993", ok, 9007199254740992.0},    // half: down, not to even
      {"9007199254740995", ok, 9007199254740994.0},    // half: down
      {"9007199254740993.001", ok, 9007199254740994.0},  // just above the half
      {"18014398509481987", ok, 18014398509481984.0},  // three-quarter: down
      {"18014398509481991", ok, 18014398509481988.0},  // three-quarter: down, nearest is ...992
      {"18014398509481989", ok, 18014398509481988.0},  // a quarter
      {"18014398509481990", ok, 18014398509481988.0},  // a half reached through 10^1
      {"1E23", ok, 0x1.52d02c7e14af6p+76},             // 10^23 is a half
      {"100000000000000000000001", ok, 0x1.52d02c7e14af7p+76},   // 24 digits, above it
      {"100000000000000000000000.5", ok, 0x1.52d02c7e14af6p+76}, // the 25th is ignored
      {"1.000000000000000000000009", ok, 1.0},
      {"1.00000000000000011102230999", ok, 1.0},  // the 24th digit is not raised
      {"123456789012345678901234567890", ok, 0x1.8ee90ff6c373ep+96},
      {"1.7976931348623157E308", ok, DBL_MAX},
      {"1.7976931348623158E308", ok, DBL_MAX},
      {"1.79769313486231581E308", overflow, 0},
      {"-1.79769313486231581E308", overflow, 0},
      {"1E5200", overflow, 0},
      {"2.2250738585072014E-308", ok, DBL_MIN},
      {"2.2250738585072011E-308", ok, 0x0.fffffffffffffp-1022},
      {"4.9406564584124654E-324", ok, 0x1p-1074},
      {"2.4703282292062328E-324", ok, 0x1p-1074},  // just above half the smallest subnormal
      {"-2.4703282292062327E-324", ok, -0.0},      // just below it
  };
  expect_readings(cases, std::size(cases));
}

// Each entry of the table is 10^(d*8^g) rounded to nearest at 80 bits,
// recomputed here with GMP, independently of the table's generator.
TEST(NumberText, PowersOfTenAreTheNearest80BitValues) {
  mpz_t p, one, sig;
  mpz_inits(p, one, sig, nullptr);
  mpz_set_ui(one, 1);
  for (int negative = 0; negative < 2; ++negative) {
    const auto* table =
        negative ? kostrel::core::detail::pow10_negative : kostrel::core::detail::pow10_positive;
    for (int i = 0; i < 34; ++i) {
      unsigned long k = static_cast<unsigned long>(i % 8) << (3 * (i / 8));
      mpz_ui_pow_ui(p, 10, k);
      long e2 = negative ? test_support::nearest_80_bits(one, p, sig) : test_support::nearest_80_bits(p, one, sig);
      std::uint64_t lo = mpz_get_ui(sig) & 0xFFFF;
      mpz_fdiv_q_2exp(sig, sig, 16);
      std::string power = std::string("10^") + (negative ? "-" : "") + std::to_string(k);
      EXPECT_EQ(table[i].hi, mpz_get_ui(sig)) << power;
      EXPECT_EQ(table[i].lo, lo) << power;
      EXPECT_EQ(table[i].e2, e2) << power;
    }
  }
  mpz_clears(p, one, sig, nullptr);
}

// Random number texts from a fixed seed: 1 to 30 digits with the point
// anywhere or nowhere, every exponent form, values across the whole range
// (and beyond it), texts placed at the rounding rule's boundaries, and
// broken texts.
class text_maker {
 public:
  explicit text_maker(std::uint64_t seed) : rng_(seed) {}

  std::string next() {
    std::uint64_t kind = below(100);
    if (kind < 46) return number(uniform(-345, 330));
    if (kind < 56) return number(uniform(-5300, 5300));
    if (kind < 61) return at_exponent_limit();
    if (kind < 73) return near_boundary(-1074 - 52, 1023 - 52, 15, 27);
    if (kind < 79) return near_boundary(-140, 90, 15, 19);  // short texts with |E| <= 63
    if (kind < 91) return at_short_path_edge();
    return broken(number(uniform(-345, 330)));
  }

 private:
  std::uint64_t below(std::uint64_t n) { return rng_() % n; }
  long uniform(long lo, long hi) { return lo + static_cast<long>(below(static_cast<std::uint64_t>(hi - lo + 1))); }
  char digit() { return static_cast<char>('0' + below(10)); }

  std::string sign() {
    std::uint64_t s = below(3);
    return s == 0 ? "" : s == 1 ? "+" : "-";
  }

  // Digits with a point somewhere (or none); `lead` is the decade of the
  // first significant digit, or a huge value when there is none.
  std::string mantissa(long& lead) {
    int n = static_cast<int>(1 + below(30));
    std::string d;
    if (below(4) == 0) d.append(1 + below(4), '0');
    for (int i = 0; i < n; ++i) d += digit();
    if (below(4) == 0) {  // trailing zeros
      std::size_t z = std::min<std::size_t>(d.size(), below(8));
      d.replace(d.size() - z, z, z, '0');
    }
    std::size_t point = d.size();
    switch (below(6)) {
      case 0: point = 0; break;
      case 1: point = d.size(); break;
      default: point = below(d.size() + 1); break;
    }
    bool show_point = below(5) != 0 || point != d.size();
    std::size_t first = d.find_first_not_of('0');
    lead = first == std::string::npos ? 1 << 20 : static_cast<long>(point) - 1 - static_cast<long>(first);
    std::string text = d.substr(0, point) + (show_point ? "." : "") + d.substr(point);
    return text == "." ? "0." : text;
  }

  std::string exponent(long x) {
    std::string digits = std::to_string(x < 0 ? -x : x);
    if (below(10) == 0) digits.insert(0, below(4) + 1, '0');
    std::string letter(1, "EeDd"[below(4)]);
    std::string xsign = x < 0 ? "-" : below(2) ? "+" : "";
    if (below(4) == 0) return (x < 0 ? "-" : "+") + digits;  // no letter
    return letter + xsign + digits;
  }

  // A number whose value lies near 10^target, when an exponent is written.
  std::string number(long target) {
    long lead = 0;
    std::string text = sign() + mantissa(lead);
    if (below(6) == 0) return text;
    long x = lead == 1 << 20 ? uniform(-9999, 9999) : target - lead;
    return text + exponent(x);
  }

  // Decimal exponents around 5200 either way, and exponents of many digits.
  std::string at_exponent_limit() {
    long lead = 0;
    std::string text = sign() + mantissa(lead);
    if (lead == 1 << 20) lead = 0;
    if (below(3) == 0) {
      std::string digits(1 + below(25), '0');
      for (char& c : digits) c = digit();
      return text + (below(2) ? "E-" : "E") + digits;
    }
    long e10 = (below(2) ? 1 : -1) * uniform(5190, 5210);
    return text + exponent(e10 - lead + uniform(-24, 0));
  }

  // The edges of the short path: 18 to 21 digits in the mantissa (leading
  // zeros count), E next to 0, 7/8, 63/64 and the exponent accumulator's
  // stop at 99, M next to 2^53 and 2^64; trailing zeros that move E.
  std::string at_short_path_edge() {
    static const long kEdges[] = {0, 1, 7, 8, 9, 15, 16, 56, 57, 62, 63, 64, 65, 81, 82, 99, 100, 101};
    static const char* const kWholes[] = {"9007199254740992", "18446744073709551616"};  // 2^53, 2^64
    std::string d;
    if (below(3) == 0) {
      mpz_t m;
      mpz_init_set_str(m, kWholes[below(2)], 10);
      long delta = uniform(-3, 3);
      if (delta < 0) mpz_sub_ui(m, m, static_cast<unsigned long>(-delta));
      else mpz_add_ui(m, m, static_cast<unsigned long>(delta));
      d.resize(mpz_sizeinbase(m, 10) + 2);
      mpz_get_str(d.data(), 10, m);
      d.resize(std::strlen(d.c_str()));
      mpz_clear(m);
    } else {
      std::size_t n = 18 + below(4);
      std::size_t zeros = below(3) == 0 ? below(n) : 0;
      d.assign(zeros, '0');
      while (d.size() < n) d += digit();
      if (below(4) == 0) d.replace(n - 1 - below(3), std::string::npos, 1 + below(3), '0');
      d.resize(n);
    }
    if (below(3) == 0) d.append(below(3), '0');
    std::size_t point = below(d.size() + 1);
    long e10 = (below(2) ? 1 : -1) * kEdges[below(std::size(kEdges))] + uniform(-1, 1);
    // The text's E before its trailing zeros move: x - (digits after the point).
    long x = e10 + static_cast<long>(d.size() - point);
    if (below(6) == 0) x = (below(2) ? 1 : -1) * uniform(98, 101);
    std::string text = sign() + d.substr(0, point) + "." + d.substr(point);
    if (x == 0 && below(2)) return text;
    return text + exponent(x);
  }

  // The exact decimal of a half, a three-quarter or a quarter of the way
  // between two doubles whose last bit has a weight from 2^e_lo to 2^e_hi
  // (subnormals too), cut to keep_lo..keep_hi digits, perhaps nudged in
  // its last digit.
  std::string near_boundary(int e_lo, int e_hi, int keep_lo, int keep_hi) {
    int e = static_cast<int>(uniform(e_lo, e_hi));  // of the last bit
    if (e < -1074) e = -1074;
    std::uint64_t m = rng_() & ((std::uint64_t{1} << 53) - 1);
    if (e > -1074 || below(2)) m |= std::uint64_t{1} << 52;
    // value = (4m + k) * 2^(e-2)
    mpz_t v;
    mpz_init_set_ui(v, m);
    mpz_mul_2exp(v, v, 2);
    mpz_add_ui(v, v, 1 + below(3));
    long e10 = 0;  // v * 10^e10 is the decimal
    long e2 = e - 2;
    if (e2 >= 0) {
      mpz_mul_2exp(v, v, static_cast<unsigned long>(e2));
    } else {
      mpz_t five;
      mpz_init(five);
      mpz_ui_pow_ui(five, 5, static_cast<unsigned long>(-e2));
      mpz_mul(v, v, five);
      mpz_clear(five);
      e10 = e2;
    }
    std::string d(mpz_sizeinbase(v, 10) + 2, '\0');
    mpz_get_str(d.data(), 10, v);
    d.resize(std::strlen(d.c_str()));
    mpz_clear(v);
    std::size_t keep = std::min<std::size_t>(d.size(), static_cast<std::size_t>(uniform(keep_lo, keep_hi)));
    e10 += static_cast<long>(d.size() - keep);
    d.resize(keep);
    std::uint64_t nudge = below(4);
    if (nudge == 1 && d.back() != '9') ++d.back();
    if (nudge == 2 && d.back() != '0') --d.back();
    if (nudge == 3) d += digit();
    if (nudge == 3) --e10;
    return sign() + d.substr(0, 1) + "." + d.substr(1) + "E" + std::to_string(e10 + static_cast<long>(d.size()) - 1);
  }

  std::string broken(std::string t) {
    static const char kBytes[] = "0123456789+-.eEdDxQ \t,/*'\x1a\xff";
    char c = kBytes[below(sizeof kBytes)];  // the final NUL included
    std::size_t at = below(t.size() + 1);
    switch (below(3)) {
      case 0: t.insert(at, 1, c); break;
      case 1: if (at < t.size()) t[at] = c; break;
      default: if (at < t.size()) t.erase(at, 1); break;
    }
    return t;
  }

  std::mt19937_64 rng_;
};

bool sanitized_build() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
  return true;
#endif
#endif
#if !defined(__OPTIMIZE__)
  return true;  // an unoptimized build
#endif
  return false;
}

long case_count() {
  if (const char* env = std::getenv("KOSTREL_DIFF_CASES")) return std::strtol(env, nullptr, 10);
  return sanitized_build() ? 50000 : 1000000;
}

std::string show(number_status s, double v) {
  if (s != ok) return name(s);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

struct diff_counts {
  long total = 0, compared = 0, invalid = 0, overflow = 0, zero = 0;
  long near_boundary = 0, near_boundary_differing = 0;
  long subnormal = 0, subnormal_differing = 0;
  long strtod_compared = 0;
  long stepwise_compared = 0;
};

// Results equal the stepwise reference bit for bit, every one of them.
// They equal the exact reference too, except within 1e-6 ulp of the rule's
// boundaries, where the 80-bit computation may fall either way, and for
// subnormals, whose last bit is the conversion's own; those are counted.
// Where the rule gives the nearest double (at most 15 significant digits,
// below 2^53, normal range), strtod must agree as well.
TEST(NumberText, AgreesWithTheExactReference) {
  text_maker maker(0x6b6f737472656cu);
  diff_counts n;
  long failures = 0;
  long cases = case_count();
  for (long i = 0; i < cases; ++i) {
    std::string text = maker.next();
    reading r = read(text);
    test_support::exact_reading x = test_support::exact_number_reading(text);
    test_support::stepwise_reading w = test_support::stepwise_number_reading(text);
    ++n.total;
    ++n.stepwise_compared;
    if ((r.status != w.status || (r.status == ok && bits(r.value) != bits(w.value))) && ++failures <= 20) {
      ADD_FAILURE() << '"' << text << "\" read as " << show(r.status, r.value) << ", step by step "
                    << show(w.status, w.value);
    }
    bool same = r.status == x.status && (r.status != ok || bits(r.value) == bits(x.value));
    if (x.status == ok && x.near_boundary) {
      ++n.near_boundary, n.near_boundary_differing += !same;
      continue;
    }
    if (x.status == ok && x.subnormal) {
      ++n.subnormal, n.subnormal_differing += !same;
      continue;
    }
    ++n.compared;
    n.invalid += x.status == invalid, n.overflow += x.status == overflow;
    n.zero += x.status == ok && x.value == 0;
    if (!same && ++failures <= 20) {
      ADD_FAILURE() << '"' << text << "\" read as " << show(r.status, r.value) << ", exactly "
                    << show(x.status, x.value);
    }
    if (x.status == ok && x.digits_of_value <= 15 && x.below_2_53 && x.normal) {
      ++n.strtod_compared;
      std::string canonical = (std::signbit(x.value) ? "-" : "") + x.m + "e" + std::to_string(x.e10);
      double nearest = std::strtod(canonical.c_str(), nullptr);
      if (r.status != ok || bits(r.value) != bits(nearest)) {
        if (++failures <= 20) ADD_FAILURE() << '"' << text << "\" read as " << show(r.status, r.value)
                                            << ", strtod gives " << show(ok, nearest);
      }
    }
  }
  EXPECT_EQ(failures, 0);
  std::printf(
      "differential: %ld texts, all %ld against the stepwise reference; against the exact one "
      "%ld compared (%ld invalid, %ld overflow, %ld zero), "
      "%ld also against strtod; excluded: %ld near a boundary (%ld differing), "
      "%ld subnormal (%ld differing)\n",
      n.total, n.stepwise_compared, n.compared, n.invalid, n.overflow, n.zero, n.strtod_compared, n.near_boundary,
      n.near_boundary_differing, n.subnormal, n.subnormal_differing);
  RecordProperty("texts", static_cast<int>(n.total));
  RecordProperty("compared", static_cast<int>(n.compared));
  RecordProperty("strtod_compared", static_cast<int>(n.strtod_compared));
  RecordProperty("near_boundary", static_cast<int>(n.near_boundary));
  RecordProperty("near_boundary_differing", static_cast<int>(n.near_boundary_differing));
  RecordProperty("subnormal", static_cast<int>(n.subnormal));
  RecordProperty("subnormal_differing", static_cast<int>(n.subnormal_differing));
}


}  // namespace
