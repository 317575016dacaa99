// The same bits whatever floating-point environment the caller left, and
// the caller's environment given back: rounding modes (every machine),
// flush-to-zero and denormals-are-zero, the x87 unit's precision (x86-64),
// flush-to-zero in FPCR (aarch64). Each is set before the tables are read
// and evaluated; the values and errors (library, single and bulk, and the
// program's own computation) must equal those computed in the default
// environment, on the bundled table and on it scaled into the small
// ranges, and the control bits and exception flags must be as they were.
// A flag the caller raised and then enabled the trap of is taken over and
// given back still pending (in a child process, where a SIGFPE is a
// failed test).
#include "core/fp_environment.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/gauss_coefficients.h"
#include "kostrel/kostrel.h"

namespace {

const std::string kBundled = KOSTREL_SOURCE_DIR "/SCH_coeff_J-41.inp";

// What the caller's floating-point state is made of, read directly.
struct fp_state {
  int rounding;
  int flags;
#if defined(__x86_64__)
  std::uint32_t mxcsr;
  std::uint16_t x87_control, x87_flags;
#elif defined(__aarch64__)
  std::uint64_t fpcr, fpsr;
#endif
  bool operator==(const fp_state&) const = default;
};

fp_state read_state() {
  fp_state s{};
  s.rounding = std::fegetround();
  s.flags = std::fetestexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__)
  std::uint16_t status;
  asm volatile("stmxcsr %0" : "=m"(s.mxcsr) : : "memory");
  asm volatile("fnstcw %0" : "=m"(s.x87_control) : : "memory");
  asm volatile("fnstsw %0" : "=m"(status) : : "memory");
  s.x87_flags = status & 0xff;  // the flags, the stack fault, the error summary (pending)
#elif defined(__aarch64__)
  asm volatile("mrs %0, fpcr" : "=r"(s.fpcr) : : "memory");
  asm volatile("mrs %0, fpsr" : "=r"(s.fpsr) : : "memory");
#endif
  return s;
}

std::string describe(const fp_state& s) {
  char text[160];
#if defined(__x86_64__)
  std::snprintf(text, sizeof text, "rounding %d flags %#x mxcsr %#x x87 control %#x x87 flags %#x", s.rounding,
                s.flags, s.mxcsr, s.x87_control, s.x87_flags);
#elif defined(__aarch64__)
  std::snprintf(text, sizeof text, "rounding %d flags %#x fpcr %#llx fpsr %#llx", s.rounding, s.flags,
                static_cast<unsigned long long>(s.fpcr), static_cast<unsigned long long>(s.fpsr));
#else
  std::snprintf(text, sizeof text, "rounding %d flags %#x", s.rounding, s.flags);
#endif
  return text;
}

#if defined(__x86_64__)
void set_mxcsr(std::uint32_t v) { asm volatile("ldmxcsr %0" : : "m"(v) : "memory"); }
void set_x87_precision(std::uint16_t bits) {  // 00: 24 bits, 10: 53, 11: 64
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw) : : "memory");
  cw = static_cast<std::uint16_t>((cw & ~0x0300) | (bits << 8));
  asm volatile("fldcw %0" : : "m"(cw) : "memory");
}
#elif defined(__aarch64__)
void set_fpcr_bits(std::uint64_t bits) {
  std::uint64_t v;
  asm volatile("mrs %0, fpcr" : "=r"(v) : : "memory");
  v |= bits;
  asm volatile("msr fpcr, %0" : : "r"(v) : "memory");
}
#endif

// Exception flags a caller may have raised: the library must leave them
// as they were, neither cleared nor added to.
void raise_some_flags() {
  volatile double zero = 0.0;
  volatile double nan = zero / zero;  // invalid
  (void)nan;
#if defined(__x86_64__)
  volatile long double one = 1.0L, three = 3.0L;
  volatile long double third = one / three;  // inexact, in the x87 unit's own flags
  (void)third;
#endif
}

#if defined(__x86_64__)
// The x87 unit's invalid flag alone: the computation raises inexact there,
// so the unit's flags differ from the caller's at the end (the guard
// loads its environment back).
void raise_x87_invalid() {
  volatile long double zero = 0.0L;
  volatile long double nan = zero / zero;
  (void)nan;
}
#endif

struct environment_case {
  const char* what;
  std::function<void()> set;
};

std::vector<environment_case> environment_cases() {
  std::vector<environment_case> cases = {
      {"FE_UPWARD", [] { std::fesetround(FE_UPWARD); }},
      {"FE_DOWNWARD", [] { std::fesetround(FE_DOWNWARD); }},
      {"FE_TOWARDZERO", [] { std::fesetround(FE_TOWARDZERO); }},
      {"FE_UPWARD, flags raised", [] { raise_some_flags(); std::fesetround(FE_UPWARD); }},
#if defined(__GLIBC__)
      // Where the processor traps (x86-64 does), an exception the model's
      // arithmetic raises would stop the caller with SIGFPE.
      {"every exception trapped", [] { feenableexcept(FE_ALL_EXCEPT); }},
#endif
  };
#if defined(__x86_64__)
  cases.push_back({"MXCSR 0x9fc0 (FTZ, DAZ)", [] { set_mxcsr(0x9fc0); }});
  cases.push_back({"MXCSR FTZ, DAZ, rounding down", [] { set_mxcsr(0xbfc0); }});
  cases.push_back({"x87 precision 24 bits", [] { set_x87_precision(0); }});
  cases.push_back({"x87 precision 53 bits, flags raised", [] { raise_some_flags(); set_x87_precision(2); }});
  cases.push_back({"x87 invalid raised", [] { raise_x87_invalid(); }});
  cases.push_back({"x87 invalid raised, rounding up", [] { raise_x87_invalid(); std::fesetround(FE_UPWARD); }});
#elif defined(__aarch64__)
  cases.push_back({"FPCR FZ", [] { set_fpcr_bits(1u << 24); }});
  cases.push_back({"FPCR FZ, rounding to zero", [] { set_fpcr_bits((1u << 24) | (3u << 22)); }});
#endif
  return cases;
}

// Back to the default environment, as a process starts.
void reset_environment() {
  std::fesetenv(FE_DFL_ENV);  // traps off too
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__)
  set_mxcsr(0x1f80);
  std::uint16_t cw = 0x037f;
  asm volatile("fldcw %0" : : "m"(cw) : "memory");
#elif defined(__aarch64__)
  std::uint64_t zero = 0;
  asm volatile("msr fpcr, %0" : : "r"(zero) : "memory");
#endif
}

// The bundled table's values times 2^scale (exact: a power of two, and the
// scaled values stay normal or become subnormal once), computed in the
// default environment.
std::vector<double> scaled_values(int scale) {
  kostrel::table t = kostrel::load_table(kBundled);
  std::vector<double> v(t.values().begin(), t.values().end());
  for (double& x : v) x = std::ldexp(x, scale);
  return v;
}

// The bundled table read from its file, or a scaled one made from values.
kostrel::table scaled_table(int scale, const std::vector<double>& v) {
  if (scale == 0) return kostrel::load_table(kBundled);
  return kostrel::make_table(std::span<const double, kostrel::table_values>(v.data(), v.size()), "scaled");
}

const int kScales[] = {0, -300, -530, -1040};

std::vector<double> epochs() {
  std::vector<double> e;
  for (int k = 0; k <= 1900 * 4; k += 3) e.push_back(k / 4.0);
  e.push_back(1900.0);
  e.push_back(std::nextafter(1900.0, 0.0));
  e.push_back(0.1);
  return e;
}

// Everything computed for one table: the library's bulk and single
// evaluations and the program's computation, as bits.
std::vector<std::uint64_t> compute_everything(int scale, const std::vector<double>& scaled,
                                              const std::vector<double>& ep) {
  std::vector<std::uint64_t> bits;
  bits.reserve(ep.size() * 18 * 2 + 8);
  auto put = [&](double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    bits.push_back(b);
  };
  kostrel::table t = scaled_table(scale, scaled);
  std::vector<double> values(ep.size() * 9), errors(ep.size() * 9);
  t.evaluate(ep, values, errors, 1);
  for (double x : values) put(x);
  for (double x : errors) put(x);
  kostrel::core::coef_table prog;
  std::memcpy(prog.values, t.values().data(), sizeof prog.values);
  for (std::size_t k = 0; k < ep.size(); k += 7) {
    kostrel::coefficients c = t.evaluate(ep[k]);
    for (double x : c.values) put(x);
    for (double x : c.errors) put(x);
    kostrel::core::gauss_coefficients g;
    bits.push_back(static_cast<std::uint64_t>(kostrel::core::compute_gauss_coefficients(ep[k], prog, g)));
    for (double x : g.gh) put(x);
    for (double x : g.egh) put(x);
  }
  return bits;
}

TEST(FpEnvironment, CallersEnvironmentChangesNoBitAndIsGivenBack) {
  const std::vector<double> ep = epochs();
  reset_environment();
  std::vector<std::vector<double>> scaled;
  std::vector<std::vector<std::uint64_t>> reference;
  for (int scale : kScales) {
    scaled.push_back(scaled_values(scale));
    reference.push_back(compute_everything(scale, scaled.back(), ep));
  }
  for (const environment_case& c : environment_cases()) {
    for (std::size_t s = 0; s < std::size(kScales); ++s) {
      reset_environment();
      c.set();
      const fp_state before = read_state();
      std::vector<std::uint64_t> got = compute_everything(kScales[s], scaled[s], ep);
      const fp_state after = read_state();
      reset_environment();
      EXPECT_EQ(after, before) << c.what << ": before " << describe(before) << ", after " << describe(after);
      ASSERT_EQ(got.size(), reference[s].size());
      std::size_t differ = 0;
      for (std::size_t k = 0; k < got.size(); ++k) differ += got[k] != reference[s][k];
      EXPECT_EQ(differ, 0u) << c.what << ", table scaled by 2^" << kScales[s];
    }
  }
}

TEST(FpEnvironment, TheSmallTablesPassThroughTheRangesTheyAreMeantFor) {
  // 2^-300: errors whose products lie far below the doubles; 2^-530: gh
  // products that are subnormal; 2^-1040: subnormal values in the table.
  reset_environment();
  kostrel::table t300 = scaled_table(-300, scaled_values(-300)), t530 = scaled_table(-530, scaled_values(-530)),
                 t1040 = scaled_table(-1040, scaled_values(-1040));
  kostrel::coefficients c300 = t300.evaluate(1000.0), c530 = t530.evaluate(1000.0);
  EXPECT_GT(c300.errors[1], 0.0);
  EXPECT_LT(c300.errors[1], 1e-150);
  EXPECT_TRUE(std::fpclassify(c530.values[1]) == FP_SUBNORMAL) << c530.values[1];
  EXPECT_TRUE(std::fpclassify(t1040.values()[20]) == FP_SUBNORMAL) << t1040.values()[20];
}

TEST(FpEnvironment, AFailedEvaluationGivesTheEnvironmentBackToo) {
  // Row sums equal to twice the largest double: M6104 from the bulk call.
  std::vector<double> v(kostrel::table_values, 0.0);
  for (std::size_t r = 0; r < 381; ++r) {
    v[r * 20 + 0] = 1e150;
    v[r * 20 + 1] = 1e150;
    v[r * 20 + 10] = 1e150;
  }
  reset_environment();
  for (const environment_case& c : environment_cases()) {
    reset_environment();
    c.set();
    const fp_state before = read_state();
    try {
      kostrel::table t = kostrel::make_table(std::span<const double, kostrel::table_values>(v.data(), v.size()));
      (void)t.evaluate(1000.0);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const kostrel::error& e) {
      EXPECT_EQ(e.code(), "M6104") << c.what;
    }
    const fp_state after = read_state();
    reset_environment();
    EXPECT_EQ(after, before) << c.what << ": before " << describe(before) << ", after " << describe(after);
  }
}

#if GTEST_HAS_DEATH_TEST
// The exceptions the caller can trap, each raised and then trapped, so
// that it is pending when the library is called.
#if defined(__x86_64__)
// By their bits in the x87 status word (the flags 0-5, the same bits of
// the control word their masks; bit 6 the stack fault, which comes with
// invalid) and in MXCSR (flags 0-5, the masks 7 bits higher): both units
// get the flag and the trap.
struct trap_case {
  const char* name;
  unsigned x87, sse;
};
const trap_case kTraps[] = {
    {"invalid", 0x01, 0x01},   {"denormal", 0x02, 0x02},  {"divide by zero", 0x04, 0x04},
    {"overflow", 0x08, 0x08},  {"underflow", 0x10, 0x10}, {"inexact", 0x20, 0x20},
    {"invalid of the x87 stack (stack fault)", 0x41, 0},
};

struct x87_environment {
  std::uint16_t control, unused1, status, unused2;
  std::uint32_t rest[5];
};

bool raise_then_trap(const trap_case& trap) {
  x87_environment env;
  asm volatile("fnstenv %0" : "=m"(env) : : "memory");
  env.status = static_cast<std::uint16_t>(env.status | trap.x87);
  asm volatile("fldenv %0" : : "m"(env) : "memory");  // every exception still masked
  std::uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
  set_mxcsr((mxcsr | trap.sse) & ~(trap.sse << 7));
  std::uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw) : : "memory");
  cw = static_cast<std::uint16_t>(cw & ~(trap.x87 & 0x3f));
  asm volatile("fldcw %0" : : "m"(cw) : "memory");  // now pending
  return true;
}

// Ends the caller's pending exception with instructions that do not wait.
void drop_pending() { asm volatile("fnclex" : : : "memory"); }
#elif defined(__GLIBC__)
struct trap_case {
  const char* name;
  int bit;
};
const trap_case kTraps[] = {{"FE_INVALID", FE_INVALID}, {"FE_DIVBYZERO", FE_DIVBYZERO},
                            {"FE_OVERFLOW", FE_OVERFLOW}, {"FE_UNDERFLOW", FE_UNDERFLOW},
                            {"FE_INEXACT", FE_INEXACT}};

// False where the processor keeps no trap enabled (feenableexcept fails).
bool raise_then_trap(const trap_case& trap) {
  std::feraiseexcept(trap.bit);
  return feenableexcept(trap.bit) != -1;
}

void drop_pending() {
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

#if defined(__x86_64__) || defined(__GLIBC__)
TEST(FpEnvironment, APendingFlagWithItsTrapEnabledIsTakenOverAndGivenBack) {
#if !defined(__x86_64__)
  reset_environment();
  const bool traps = feenableexcept(FE_OVERFLOW) != -1;
  reset_environment();
  // qemu-aarch64 keeps no trap enable bit of FPCR (nor do many aarch64
  // processors): nothing can trap there.
  if (!traps) GTEST_SKIP() << "this processor keeps no floating-point trap enabled";
#endif
  const std::vector<double> ep = {0.0, 1000.0, 1500.0, 1502.5, 1900.0};
  reset_environment();
  const std::vector<double> none;
  const std::vector<std::uint64_t> reference = compute_everything(0, none, ep);
  for (const auto& trap : kTraps) {
    // The child ends with 0 when the library computed the reference's bits
    // and gave the state back as it was (the exception still pending), 1
    // when not; a SIGFPE ends it with that signal.
    EXPECT_EXIT(
        {
          reset_environment();
          if (!raise_then_trap(trap)) std::_Exit(2);
          const fp_state before = read_state();
          const std::vector<std::uint64_t> got = compute_everything(0, none, ep);
          const fp_state after = read_state();
          drop_pending();
          reset_environment();
          const bool same = got == reference && after == before;
          if (!same)
            std::fprintf(stderr, "%s: %s; before %s, after %s\n", trap.name,
                         got == reference ? "the same bits" : "other bits", describe(before).c_str(),
                         describe(after).c_str());
          std::_Exit(same ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << trap.name;
  }
}
#endif
#endif

TEST(FpEnvironment, TheCallersLongDoubleArithmeticIsUnchanged) {
  // After an evaluation the caller's own long double division rounds as
  // before it (with 64 bits on x86-64: 0.333333333333333333342).
  reset_environment();
  kostrel::table t = kostrel::load_table(kBundled);
  volatile long double one = 1.0L, three = 3.0L;
  const long double before = one / three;
  std::vector<double> values(9 * 40), errors(9 * 40), ep(40, 1000.0);
  (void)t.evaluate(1000.0);
  t.evaluate(ep, values, errors, 1);
  const long double after = one / three;
  EXPECT_EQ(std::memcmp(&before, &after, 10), 0);
#if defined(__x86_64__)
  EXPECT_EQ(before, 0.333333333333333333342L);
  EXPECT_NE(before, static_cast<long double>(1.0 / 3.0));
#endif
}

}  // namespace
