// The floating-point environment of the model's arithmetic, whatever the
// caller left: rounding to nearest with ties to even, subnormals kept
// (no flush to zero, no denormals read as zero), every exception masked,
// and on x86-64 the x87 unit at 64 bits rounding to nearest. The guard sets
// it for its lifetime and gives the caller's state back on leaving, by any
// exit, throws included: the control bits and the exception flags as they
// were, a flag that the caller raised and then enabled the trap of still
// pending (it fires at the caller's own next x87 instruction, as it would
// have without the call).
//
// It is per-processor code: on x86-64 the MXCSR and the x87 control and
// status words, on aarch64 FPCR and FPSR, elsewhere <cfenv>
// (feholdexcept, fesetround, fesetenv).
//
// The arithmetic it guards must not be moved across it by the compiler,
// which assumes the default environment: each guarded entry of the model
// holds one and calls the computation out of line.
#pragma once

#include <cstdint>

#if !defined(__x86_64__) && !defined(__aarch64__)
#include <cfenv>
#endif

namespace kostrel::core {

#if defined(__x86_64__)
// The precision field of the x87 control word (bits 8-9): the guard sets
// 64 bits (11); x87 code that needs 53 bits (10) for a while narrows it
// and gives the guard's word back.
constexpr std::uint16_t kX87PrecisionBits = 0x0300;
constexpr std::uint16_t kX87Precision53 = 0x0200;
#endif

class fp_environment_guard {
 public:
  fp_environment_guard() noexcept;
  ~fp_environment_guard();
  fp_environment_guard(const fp_environment_guard&) = delete;
  fp_environment_guard& operator=(const fp_environment_guard&) = delete;

 private:
#if defined(__x86_64__)
  std::uint32_t mxcsr_;
  std::uint16_t x87_control_;
  std::uint16_t x87_status_;
#elif defined(__aarch64__)
  std::uint64_t fpcr_;
  std::uint64_t fpsr_;
#else
  std::fenv_t env_;
#endif
};

}  // namespace kostrel::core
