// Arbitrary bytes as a table's text, read in memory two ways and checked
// against the character-at-a-time model of the reading rules
// (tests/support/free_form_model.h):
//   - kostrel::parse_table, the library's reading of a whole table: a
//     success holds 7620 finite numbers; a failure is a kostrel::error whose
//     code is "F6" and three digits and whose message starts with the
//     source's name and a colon.
//   - the core reader bound to the same text delivered in short chunks
//     (1 to 16 bytes, the length chosen by the input's size), into 20
//     targets that start at a marker value, compared with the model read
//     of 20 targets: the values, the null values, the "/" and the
//     condition. Most inputs get that far, and chunk ends fall inside
//     values, separators and line ends.
// parse_table takes the bytes as text first (kostrel/input_text.h: a byte
// order mark, UTF-16, a Ctrl+Z line), so the core reader and the model
// read that text. The two reads agree where the rules say they must: a failure while one
// of the first 20 targets is scanned is parse_table's failure too, and a
// table begins with the 20 targets (a marker left standing is a 0 there).
// A model read of all 7620 targets costs as much as the library's own
// (each target a step of a loop), so it runs for one input in 16, picked by
// a hash of the bytes; the rest run in a few microseconds each.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "kostrel/kostrel.h"
#include "support/free_form_model.h"
#include "core/failure.h"
#include "core/free_form_reader.h"
#include "kostrel/input_text.h"

namespace {

constexpr std::string_view kName = "fuzz.inp";
constexpr std::size_t kTargets = 20;
constexpr double kUnset = -7.25;
constexpr std::uint32_t kFullModelOneIn = 16;

// ---- The library's reading ---------------------------------------------------

struct library_outcome {
  int failure = 0;  // the condition's number, 0 on success
  std::string message;
};

bool is_read_code(const std::string& code) {
  if (code.size() != 5 || code[0] != 'F' || code[1] != '6') return false;
  for (std::size_t i = 2; i < 5; ++i)
    if (code[i] < '0' || code[i] > '9') return false;
  return true;
}

// parse_table, with the invariants of its result; `values` receives the
// table on success.
library_outcome library_read(std::string_view text, double* values) {
  try {
    kostrel::table t = kostrel::parse_table(text, kName);
    std::span<const double, kostrel::table_values> v = t.values();
    for (double x : v)
      if (!std::isfinite(x)) std::abort();
    std::memcpy(values, v.data(), sizeof(double) * kostrel::table_values);
    return {};
  } catch (const kostrel::error& e) {
    std::string_view what = e.what();
    if (!is_read_code(e.code())) std::abort();
    if (what.substr(0, kName.size()) != kName || what.substr(kName.size(), 1) != ":") std::abort();
    return {std::atoi(e.code().c_str() + 1), e.what()};
  }
}

// ---- The core reader over short chunks --------------------------------------

struct chunked_text {
  std::string_view text;
  std::size_t chunk = 1;
  std::size_t at = 0;
};

struct read_failure {
  kostrel::core::failure f;
  std::size_t target_index;  // the target being read; kTargets while finishing the line
};

std::size_t take_piece(kostrel::core::free_form_source& s) {
  auto& t = *static_cast<chunked_text*>(s.context);
  std::size_t n = t.text.size() - t.at < t.chunk ? t.text.size() - t.at : t.chunk;
  s.next = t.text.data() + t.at;
  s.end = s.next + n;
  t.at += n;
  return n;
}

[[noreturn]] void throw_failure(const kostrel::core::free_form_source& s, kostrel::core::failure f,
                                const char*, std::string_view) {
  throw read_failure{f, s.target_index};
}

constexpr kostrel::core::source_binding kChunkBinding = {take_piece, throw_failure, nullptr, nullptr};

// The read of kTargets targets; a failure is returned, none when it returned.
std::optional<read_failure> core_read(std::string_view text, double* targets) {
  static kostrel::core::free_form_source source;
  chunked_text context{text, 1 + text.size() % 16};
  kostrel::core::bind_source(source, kChunkBinding, &context);
  try {
    kostrel::core::read_free_form(source, targets, kTargets);
    return std::nullopt;
  } catch (const read_failure& e) {
    if (kostrel::core::failure_letter(e.f) != 'F') std::abort();
    return e;
  }
}

// ---- Agreement ----------------------------------------------------------------

// A failure while one of the first kTargets targets was scanned happens in
// parse_table's read too, with the same number; at the end of the input it
// names how many numbers were read.
void check_same_failure(const library_outcome& lib, const read_failure& core) {
  if (core.target_index >= kTargets) return;  // the line's rest: parse_table reads on instead
  if (lib.failure != kostrel::core::failure_number(core.f)) std::abort();
  std::string expected(kName);
  if (core.f == kostrel::core::failure::end_of_file)
    expected += ": the table ended after " + std::to_string(core.target_index) + " of 7620 numbers";
  else
    expected = std::string(kostrel::core::failure_message(core.f));
  if (lib.message.find(expected) == std::string::npos) std::abort();
}

// A table read whole begins with the kTargets targets; a target left at the
// marker is a 0 in the table (or the marker's value was read).
void check_same_start(const double* table, const double* targets) {
  for (std::size_t i = 0; i < kTargets; ++i) {
    double expected = targets[i];
    if (std::memcmp(&expected, &kUnset, sizeof expected) == 0 && table[i] != kUnset) expected = 0.0;
    if (std::memcmp(&expected, table + i, sizeof expected) != 0) std::abort();
  }
}

std::uint32_t fnv1a(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);

  static double table[kostrel::table_values];
  library_outcome lib = library_read(bytes, table);

  const std::string text = kostrel::decoded_text(bytes);
  double targets[kTargets];
  for (double& t : targets) t = kUnset;
  std::optional<read_failure> core = core_read(text, targets);
  test_support::model_result m = test_support::model_read(text, kTargets, kUnset);
  int core_failure = core ? kostrel::core::failure_number(core->f) : 0;
  if (core_failure != m.failure) std::abort();
  if (!core && std::memcmp(targets, m.targets.data(), sizeof targets) != 0) std::abort();

  if (core) check_same_failure(lib, *core);
  if (lib.failure == 0 && !core) check_same_start(table, targets);

  if (fnv1a(bytes) % kFullModelOneIn == 0) {
    m = test_support::model_read(text, kostrel::table_values, 0.0);
    if (lib.failure != m.failure) std::abort();
    if (lib.failure == 0 && std::memcmp(table, m.targets.data(), sizeof table) != 0) std::abort();
  }
  return 0;
}
