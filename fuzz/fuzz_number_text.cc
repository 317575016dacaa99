// libFuzzer target: any bytes as a value text. convert_number_text must not crash,
// must leave its target alone unless it reads a number, must agree bit for
// bit with the stepwise reference of the reading's 80-bit steps on every
// text, and with the exact reference except where that marks the exact
// value as within 1e-6 ulp of a rounding boundary or as subnormal (the same
// exclusions as the differential test). Aborts on a disagreement.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/exact_number_reference.h"
#include "support/stepwise_number_reference.h"
#include "core/number_text.h"

namespace {

constexpr double kUntouched = -1234.5;

const char* name(kostrel::core::number_status s) {
  switch (s) {
    case kostrel::core::number_status::ok:
      return "ok";
    case kostrel::core::number_status::invalid:
      return "invalid";
    case kostrel::core::number_status::overflow:
      return "overflow";
  }
  return "?";
}

[[noreturn]] void disagree(std::string_view text, kostrel::core::number_status s, double v,
                           const test_support::exact_reading& x) {
  std::fprintf(stderr, "text of %zu bytes \"%.*s\": read %s %a, exactly %s %a\n", text.size(),
               static_cast<int>(text.size()), text.data(), name(s), v, name(x.status), x.value);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The empty input as a default view too (a null pointer).
  std::string_view text = size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
  double out = kUntouched;
  kostrel::core::number_status s =
      kostrel::core::convert_number_text(text.data(), text.data() + text.size(), out);
  test_support::exact_reading x = test_support::exact_number_reading(text);
  if (s != kostrel::core::number_status::ok &&
      std::bit_cast<std::uint64_t>(out) != std::bit_cast<std::uint64_t>(kUntouched)) {
    disagree(text, s, out, x);
  }
  test_support::stepwise_reading w = test_support::stepwise_number_reading(text);
  if (s != w.status || (s == kostrel::core::number_status::ok &&
                        std::bit_cast<std::uint64_t>(out) != std::bit_cast<std::uint64_t>(w.value))) {
    std::fprintf(stderr, "step by step: %s %a\n", name(w.status), w.value);
    disagree(text, s, out, x);
  }
  if (x.status == kostrel::core::number_status::ok && (x.near_boundary || x.subnormal)) return 0;
  if (s != x.status) disagree(text, s, out, x);
  if (s == kostrel::core::number_status::ok &&
      std::bit_cast<std::uint64_t>(out) != std::bit_cast<std::uint64_t>(x.value)) {
    disagree(text, s, out, x);
  }
  return 0;
}
