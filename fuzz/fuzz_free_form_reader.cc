// Arbitrary bytes as a file, read by the free-form reader into 20 targets.
// The reader must not crash, hang or overrun, must end any failure through
// a read report, and must agree with the character-at-a-time model of the
// rules: the same targets, the same condition, and no block read beyond the
// last byte the rules take.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/free_form_model.h"
#include "support/run_capture.h"
#include "program/file_connection.h"
#include "program/run_sources.h"
#include "core/free_form_reader.h"

namespace {

constexpr std::size_t kTargets = 20;
constexpr double kUnset = -7.25;

char g_dir[] = "/tmp/fuzz_ffr_XXXXXX";

void remove_input() {
  unlink((std::string(g_dir) + "/input.txt").c_str());
  rmdir(g_dir);
}

const std::string& input_path() {
  static const std::string path = [] {
    if (mkdtemp(g_dir) == nullptr) std::abort();
    std::atexit(remove_input);
    return std::string(g_dir) + "/input.txt";
  }();
  return path;
}

void write_input(const std::string& bytes) {
  int fd = open(input_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::abort();
  close(fd);
}

int reported_number(const test_support::run_result& r) {
  std::size_t at = r.err.find("\r\nrun-time error F");
  if (at != 0 || r.err.find(": READ(") != 22) std::abort();  // not a read report
  return std::atoi(r.err.c_str() + 18);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  write_input(bytes);
  static kostrel::program::file_connection c;
  static kostrel::core::free_form_source s;
  double targets[kTargets];
  for (double& t : targets) t = kUnset;
  off_t offset = -1;
  test_support::run_result r = test_support::capture_run([&] {
    kostrel::program::connect_file(c, input_path(), kostrel::program::file_use::read);
    kostrel::program::init_file_source(s, c);
    kostrel::core::read_free_form(s, targets, kTargets);
    offset = lseek(c.handle, 0, SEEK_CUR);
    kostrel::program::close_file(c);
  });
  int failure = r.ended ? reported_number(r) : 0;

  test_support::model_result m = test_support::model_read(bytes, kTargets, kUnset);
  if (failure != m.failure) std::abort();
  if (failure != 0) return 0;
  if (std::memcmp(targets, m.targets.data(), sizeof targets) != 0) std::abort();
  std::size_t blocks_end = (m.consumed + 1023) / 1024 * 1024;
  if (offset != static_cast<off_t>(blocks_end < size ? blocks_end : size)) std::abort();
  return 0;
}
