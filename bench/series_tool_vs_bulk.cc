// kostrel-series computing a series without writing it (--format none,
// --threads 1: the table read, the epochs made, every row computed once)
// beside the library's bulk evaluate of the same 10^6 epochs on one thread
// (0 to 1899.999 AD, step 0.0019), in interleaved rounds: the tool as a
// whole process (its output to /dev/null), the bulk evaluate as one call
// on buffers already touched. Prints the best of the rounds of each and
// their ratio. Then the same epochs written as CSV to a file on one thread,
// in interleaved rounds: on standard output redirected to the file (each
// row computed twice: checked, then written) and through --output FILE
// (each row computed once), the whole process's time and its user and
// system processor time, best of the rounds of each. The file (in TMPDIR
// or /tmp) is removed before each run, so that both write a new file
// (replacing a file of 350 MB would add the system's freeing of its pages,
// about 0.3 s of system time, to the run that replaces it).
//   series_tool_vs_bulk <kostrel-series> <table> [rounds]
#include <kostrel/kostrel.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct spent {
  double wall = 1e300, user = 1e300, system = 1e300;
  void keep_best(const spent& s) {
    wall = std::min(wall, s.wall);
    user = std::min(user, s.user);
    system = std::min(system, s.system);
  }
};

// One run of the tool over the 10^6 epochs, with `more` arguments, its
// standard output to `out` (a file made or cut); it must succeed.
spent run_tool(const char* tool, const char* table, const std::vector<std::string>& more, const char* out) {
  std::vector<std::string> args = {tool, "--table", table, "--from", "0", "--to", "1899.999", "--step", "0.0019",
                                   "--threads", "1"};
  args.insert(args.end(), more.begin(), more.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  clock_type::time_point start = clock_type::now();
  pid_t pid;
  if (posix_spawn(&pid, tool, &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  spent s;
  s.wall = seconds_since(start);
  s.user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
  s.system = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "series_tool_vs_bulk: %s failed\n", tool);
    std::exit(1);
  }
  return s;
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
    spent tool;
    double bulk = 1e300;
    for (int round = 0; round < rounds; ++round) {
      tool.keep_best(run_tool(argv[1], argv[2], {"--format", "none"}, "/dev/null"));
      clock_type::time_point start = clock_type::now();
      t.evaluate(epochs, values, errors, 1);
      bulk = std::min(bulk, seconds_since(start));
    }
    std::printf("kostrel-series --format none, 10^6 epochs, 1 thread: %.1f ms (best of %d)\n", tool.wall * 1e3, rounds);
    std::printf("bulk evaluate of the same epochs, 1 thread:         %.1f ms (best of %d)\n", bulk * 1e3, rounds);
    std::printf("ratio: %.2f\n", tool.wall / bulk);

    const char* dir = std::getenv("TMPDIR");
    const std::string file = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/series_tool_vs_bulk.csv";
    spent twice, once;
    for (int round = 0; round < rounds; ++round) {
      std::remove(file.c_str());
      twice.keep_best(run_tool(argv[1], argv[2], {}, file.c_str()));
      std::remove(file.c_str());
      once.keep_best(run_tool(argv[1], argv[2], {"--output", file}, "/dev/null"));
    }
    std::remove(file.c_str());
    std::printf("CSV of the same epochs to a new file, 1 thread (best of %d; wall, user, system):\n", rounds);
    std::printf("  standard output, each row computed twice: %.1f ms, %.1f ms, %.1f ms\n", twice.wall * 1e3,
                twice.user * 1e3, twice.system * 1e3);
    std::printf("  --output FILE, each row computed once:     %.1f ms, %.1f ms, %.1f ms\n", once.wall * 1e3,
                once.user * 1e3, once.system * 1e3);
    std::printf("  once beside twice: %.1f ms of wall time, %.1f ms of user time saved (%.0f ns a row; the bulk "
                "evaluate takes %.0f ns a row)\n",
                (twice.wall - once.wall) * 1e3, (twice.user - once.user) * 1e3, (twice.user - once.user) / n * 1e9,
                bulk / n * 1e9);
  } catch (const kostrel::error& e) {
    std::fprintf(stderr, "series_tool_vs_bulk: %s\n", e.what());
    return 1;
  }
}
