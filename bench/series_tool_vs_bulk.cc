// kostrel-series computing a series without writing it (--format none,
// --threads 1: the table read, the epochs made, every row computed once)
// beside the library's bulk evaluate of the same 10^6 epochs on one thread
// (0 to 1899.999 AD, step 0.0019), in interleaved rounds: the tool as a
// whole process (its output to /dev/null), the bulk evaluate as one call
// on buffers already touched. Prints the best of the rounds of each and
// their ratio.
//   series_tool_vs_bulk <kostrel-series> <table> [rounds]
#include <kostrel/kostrel.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// One run of the tool, in seconds; it must succeed.
double run_tool(const char* tool, const char* table) {
  std::vector<std::string> args = {tool,  "--table", table,    "--from",   "0",         "--to", "1899.999",
                                   "--step", "0.0019", "--format", "none", "--threads", "1"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  clock_type::time_point start = clock_type::now();
  pid_t pid;
  if (posix_spawn(&pid, tool, &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double spent = seconds_since(start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "series_tool_vs_bulk: %s failed\n", tool);
    std::exit(1);
  }
  return spent;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: series_tool_vs_bulk <kostrel-series> <table> [rounds]\n");
    return 2;
  }
  const int rounds = argc == 4 ? std::atoi(argv[3]) : 9;
  try {
    const kostrel::table t = kostrel::load_table(argv[2]);
    constexpr std::size_t n = 1000000;
    std::vector<double> epochs(n), values(n * kostrel::coefficient_count), errors(values.size());
    for (std::size_t k = 0; k < n; ++k) epochs[k] = static_cast<double>(k) * 0.0019;
    t.evaluate(epochs, values, errors, 1);
    double tool = 1e300, bulk = 1e300;
    for (int round = 0; round < rounds; ++round) {
      tool = std::min(tool, run_tool(argv[1], argv[2]));
      clock_type::time_point start = clock_type::now();
      t.evaluate(epochs, values, errors, 1);
      bulk = std::min(bulk, seconds_since(start));
    }
    std::printf("kostrel-series --format none, 10^6 epochs, 1 thread: %.1f ms (best of %d)\n", tool * 1e3, rounds);
    std::printf("bulk evaluate of the same epochs, 1 thread:         %.1f ms (best of %d)\n", bulk * 1e3, rounds);
    std::printf("ratio: %.2f\n", tool / bulk);
  } catch (const kostrel::error& e) {
    std::fprintf(stderr, "series_tool_vs_bulk: %s\n", e.what());
    return 1;
  }
}
