// The run allocates nothing on the heap: a whole run of the built program
// under valgrind's memcheck shows no allocation beyond what the C++ runtime
// makes at start-up (libstdc++'s emergency exception pool, one block of
// 72,704 bytes, when it is linked in), and under callgrind no call into the
// allocator is made while main runs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

// The start-up allocation of libstdc++ (its exception emergency pool).
constexpr long kRuntimePoolBytes = 72704;

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// A sanitizer build replaces the allocator itself; memcheck cannot run it.
bool sanitizer_build() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return e2e::read_file(KOSTREL_BINARY).find("__asan_init") != std::string::npos;
}

// Whether the executable has no program interpreter (a static ELF file).
bool static_executable(const std::string& image) {
  if (image.size() < 64 || image.compare(0, 4, "\x7f" "ELF") != 0 || image[4] != 2) return false;
  std::uint64_t phoff;
  std::uint16_t phentsize, phnum;
  std::memcpy(&phoff, image.data() + 32, 8);
  std::memcpy(&phentsize, image.data() + 54, 2);
  std::memcpy(&phnum, image.data() + 56, 2);
  for (std::uint16_t i = 0; i < phnum; ++i) {
    std::uint64_t at = phoff + std::uint64_t{i} * phentsize;
    if (at + 4 > image.size()) return false;
    std::uint32_t type;
    std::memcpy(&type, image.data() + at, 4);
    if (type == 3) return false;  // PT_INTERP
  }
  return true;
}

// Runs the program under a valgrind tool in `dir` with the answer 1502.5 on
// standard input; returns valgrind's exit status.
int run_under(const std::string& valgrind, const std::string& dir, const std::string& options) {
  e2e::write_file(dir + "/input.txt", "1502.5\n");
  std::string command = "cd '" + dir + "' && '" + valgrind + "' " + options + " '" KOSTREL_BINARY
                        "' < input.txt > /dev/null 2> /dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long without_commas(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ','), s.end());
  return std::stol(s);
}

// Calls into the allocator counted by callgrind while main runs, from a
// profile written with uncompressed names: each "cfn=NAME" line is followed
// by "calls=N ...".
bool is_allocator(const std::string& name) {
  static const char* const kNames[] = {"malloc",        "calloc",         "realloc", "reallocarray",
                                       "memalign",      "aligned_alloc",  "valloc",  "pvalloc",
                                       "posix_memalign"};
  std::string base = name.rfind("__libc_", 0) == 0 ? name.substr(7) : name;
  for (const char* n : kNames)
    if (base == n) return true;
  return name.rfind("_Znwm", 0) == 0 || name.rfind("_Znam", 0) == 0;  // operator new, new[]
}

long allocator_calls(const std::string& profile) {
  long calls = 0;
  std::istringstream in(profile);
  std::string line;
  bool counting = false;
  while (std::getline(in, line)) {
    if (line.rfind("cfn=", 0) == 0) {
      counting = is_allocator(line.substr(4));
    } else if (counting && line.rfind("calls=", 0) == 0) {
      calls += std::stol(line.substr(6));
      counting = false;
    }
  }
  return calls;
}

// The figures of memcheck's "total heap usage: A allocs, F frees, B bytes
// allocated" line; false when there is none.
bool heap_summary(const std::string& log, std::string& line, long& allocs, long& bytes) {
  std::size_t at = log.find("total heap usage: ");
  if (at == std::string::npos) return false;
  line = log.substr(at, log.find('\n', at) - at);
  std::istringstream in(line.substr(18));
  std::string a, word, f, frees, b;
  in >> a >> word >> f >> frees >> b;
  allocs = without_commas(a);
  bytes = without_commas(b);
  return true;
}

// memcheck's heap summary covers the whole process; it sees the allocator
// only of a dynamically linked program (a static one has its malloc inside
// the executable, where valgrind cannot replace it, and always shows 0).
// So the run itself is also checked by callgrind: no call into the
// allocator while main runs, whichever way the program is linked.
TEST(Heap, RunAllocatesNothingBeyondTheRuntimeStartUp) {
  std::string valgrind = find_on_path("valgrind");
  if (valgrind.empty()) GTEST_SKIP() << "valgrind is not installed (Debian package valgrind)";
  if (sanitizer_build()) GTEST_SKIP() << "a sanitizer build cannot run under valgrind";
  bool linked_statically = static_executable(e2e::read_file(KOSTREL_BINARY));

  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  ASSERT_EQ(run_under(valgrind, dir.path(), "--tool=memcheck --log-file=memcheck.log"), 0);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
  std::string log = e2e::read_file(dir / "memcheck.log");
  std::string summary;
  long allocs = -1, bytes = -1;
  ASSERT_TRUE(heap_summary(log, summary, allocs, bytes)) << log;
  std::cout << "memcheck, " << (linked_statically ? "static" : "dynamic") << " program: " << summary
            << (linked_statically ? " (blind to a static program's allocator)" : "") << "\n";
  EXPECT_TRUE(allocs == 0 || (allocs == 1 && bytes == kRuntimePoolBytes)) << summary;

  ASSERT_EQ(run_under(valgrind, dir.path(),
                      "--tool=callgrind --callgrind-out-file=callgrind.out --compress-strings=no "
                      "--toggle-collect=main"),
            0);
  long calls = allocator_calls(e2e::read_file(dir / "callgrind.out"));
  std::cout << "callgrind: " << calls << " calls into the allocator while main runs\n";
  RecordProperty("heap_allocs", static_cast<int>(allocs));
  RecordProperty("allocator_calls_in_main", static_cast<int>(calls));
  EXPECT_EQ(calls, 0);
}

}  // namespace
