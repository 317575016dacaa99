// The floating-point state of each kind of processor (see fp_environment.h).
#include "core/fp_environment.h"

namespace kostrel::core {

#if defined(__x86_64__)

// MXCSR: exception flags in bits 0-5, denormals-are-zero bit 6, exception
// masks bits 7-12, rounding bits 13-14 (00: to nearest), flush-to-zero bit
// 15. The model's: the caller's flags, every mask, to nearest, neither DAZ
// nor FTZ.
// x87 control word: exception masks bits 0-5, precision bits 8-9 (11: 64
// bits), rounding bits 10-11 (00: to nearest); the status word's exception
// flags are bits 0-5, its error summary bit 7 (a flag set whose exception
// is unmasked: pending).
namespace {
constexpr std::uint32_t kMxcsrFlags = 0x003f;
constexpr std::uint32_t kMxcsrModel = 0x1f80;
constexpr std::uint16_t kX87ControlBits = 0x0f3f;
constexpr std::uint16_t kX87ControlModel = 0x003f | kX87PrecisionBits;
constexpr std::uint16_t kX87Flags = 0x003f;
constexpr std::uint16_t kX87Sticky = 0x007f;   // the flags and the stack fault (bit 6)
constexpr std::uint16_t kX87Pending = 0x0080;  // the status word's error summary bit

// The x87 environment as fnstenv stores it in 32-bit protected mode form.
struct x87_environment {
  std::uint16_t control, unused1, status, unused2;
  std::uint32_t rest[5];
};
}  // namespace

fp_environment_guard::fp_environment_guard() noexcept {
  // Only instructions that do not wait (fn...) until a pending exception
  // is gone: a flag that the caller raised and whose trap the caller then
  // enabled fires at the unit's next waiting instruction (fldcw among
  // them), which would stop the caller with SIGFPE. fnclex drops it; the
  // destructor gives the flag back, pending again for the caller's own
  // next x87 instruction.
  asm volatile("stmxcsr %0" : "=m"(mxcsr_) : : "memory");
  asm volatile("fnstcw %0" : "=m"(x87_control_) : : "memory");
  asm volatile("fnstsw %0" : "=m"(x87_status_) : : "memory");
  if ((x87_status_ & kX87Pending) != 0 || (x87_status_ & ~x87_control_ & kX87Flags) != 0)
    asm volatile("fnclex" : : : "memory");
  std::uint32_t mxcsr = (mxcsr_ & kMxcsrFlags) | kMxcsrModel;
  if (mxcsr != mxcsr_) asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
  auto control = static_cast<std::uint16_t>((x87_control_ & ~kX87ControlBits) | kX87ControlModel);
  if (control != x87_control_) asm volatile("fldcw %0" : : "m"(control) : "memory");
}

fp_environment_guard::~fp_environment_guard() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status) : : "memory");
  if (((status ^ x87_status_) & kX87Sticky) != 0) {
    if ((x87_status_ & kX87Sticky) == 0) {
      asm volatile("fnclex" : : : "memory");
    } else {
      x87_environment env;
      asm volatile("fnstenv %0" : "=m"(env) : : "memory");
      env.status = static_cast<std::uint16_t>((env.status & ~kX87Sticky) | (x87_status_ & kX87Sticky));
      asm volatile("fldenv %0" : : "m"(env) : "memory");
    }
  }
  // Each load of a control register costs as much as many operations:
  // only what the computation changed is put back.
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control) : : "memory");
  if (control != x87_control_) asm volatile("fldcw %0" : : "m"(x87_control_) : "memory");
  std::uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
  if (mxcsr != mxcsr_) asm volatile("ldmxcsr %0" : : "m"(mxcsr_) : "memory");
}

#elif defined(__aarch64__)

// FPCR: the alternate handling bits 0-2 (FIZ, AH, NEP), trap enables bits
// 8-12 and 15, flush-to-zero for half precision bit 19, rounding bits 22-23
// (00: to nearest), flush-to-zero bit 24, default NaN bit 25: all cleared
// for the model. FPSR holds the exception flags.
namespace {
constexpr std::uint64_t kFpcrCleared = 0x0007 | 0x9f00 | (1u << 19) | (3u << 22) | (1u << 24) | (1u << 25);
}  // namespace

fp_environment_guard::fp_environment_guard() noexcept {
  asm volatile("mrs %0, fpcr" : "=r"(fpcr_) : : "memory");
  asm volatile("mrs %0, fpsr" : "=r"(fpsr_) : : "memory");
  std::uint64_t fpcr = fpcr_ & ~kFpcrCleared;
  if (fpcr != fpcr_) asm volatile("msr fpcr, %0" : : "r"(fpcr) : "memory");
}

fp_environment_guard::~fp_environment_guard() {
  asm volatile("msr fpsr, %0" : : "r"(fpsr_) : "memory");
  asm volatile("msr fpcr, %0" : : "r"(fpcr_) : "memory");
}

#else

fp_environment_guard::fp_environment_guard() noexcept {
  std::feholdexcept(&env_);
  std::fesetround(FE_TONEAREST);
}

fp_environment_guard::~fp_environment_guard() { std::fesetenv(&env_); }

#endif

}  // namespace kostrel::core
