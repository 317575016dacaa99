// Arbitrary bytes as a file, read by the free-form reader into 20 targets.
// The reader must not crash, hang or overrun, must end any failure through
// a read report, and must agree with the character-at-a-time model of the
// rules: the same targets, the same condition, and no block read beyond the
// last byte the rules take. The file is held in memory behind the
// platform's calls, so the program's own file connection reads it as it
// reads a file on disk, without a system call per input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/free_form_reader.h"
#include "program/file_connection.h"
#include "program/input_sources.h"
#include "support/free_form_model.h"
#include "support/memory_file.h"
#include "support/run_capture.h"

namespace {

constexpr std::size_t kTargets = 20;
constexpr double kUnset = -7.25;

int reported_number(const test_support::run_result& r) {
  std::size_t at = r.err.find("\r\nrun-time error F");
  if (at != 0 || r.err.find(": READ(") != 22) std::abort();  // not a read report
  return std::atoi(r.err.c_str() + 18);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  test_support::memory_file input("input.txt", bytes);
  static kostrel::program::file_connection c;
  static kostrel::core::free_form_source s;
  double targets[kTargets];
  for (double& t : targets) t = kUnset;
  std::size_t offset = 0;
  test_support::run_result r = test_support::capture_run([&] {
    kostrel::program::connect_file(c, "input.txt", kostrel::program::file_use::read);
    kostrel::program::init_file_source(s, c);
    kostrel::core::read_free_form(s, targets, kTargets);
    offset = input.offset();
    kostrel::program::close_file(c);
  });
  int failure = r.ended ? reported_number(r) : 0;

  test_support::model_result m = test_support::model_read(bytes, kTargets, kUnset);
  if (failure != m.failure) std::abort();
  if (failure != 0) return 0;
  if (std::memcmp(targets, m.targets.data(), sizeof targets) != 0) std::abort();
  std::size_t blocks_end = (m.consumed + 1023) / 1024 * 1024;
  if (offset != (blocks_end < size ? blocks_end : size)) std::abort();
  return 0;
}
