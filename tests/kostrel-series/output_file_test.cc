// --output FILE, end to end: the CSV or JSON goes to a temporary file beside
// FILE, moved over it when complete; a failure of the computation, a full
// disk and SIGINT, SIGTERM and SIGHUP during the write leave FILE as it was
// and no temporary file behind.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "kostrel-series/series_run.h"

namespace series_test {
namespace {

TEST(SeriesOutputFile, TheOutputReplacesTheFileWhenCompleteAndNothingGoesToStandardOutput) {
  temp_dir dir;
  for (const char* format : {"csv", "json"}) {
    const std::vector<std::string> args = {"--table", kBundledTable, "--from", "1000", "--to", "1100", "--format", format};
    run_result plain = run_series(args);
    ASSERT_EQ(plain.status, 0) << plain.err;
    write_file(dir / "out.txt", "old");
    ASSERT_EQ(::chmod((dir / "out.txt").c_str(), 0640), 0);
    std::vector<std::string> with = args;
    with.insert(with.end(), {"--output", dir / "out.txt"});
    run_result r = run_series(with);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(read_file(dir / "out.txt") == plain.out) << format;
    struct stat st;
    ASSERT_EQ(::stat((dir / "out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file's mode is kept";
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
  }
  // A new name, a link (its target gets the output, the link stays) and a
  // device, written in place.
  ASSERT_EQ(::symlink("target.csv", (dir / "link.csv").c_str()), 0);
  for (const std::string& name : {dir / "new.csv", dir / "link.csv"}) {
    run_result r = run_series({"--table", kBundledTable, "--from", "1500", "--to", "1500", "--output", name});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_TRUE(read_file(dir / "new.csv").starts_with(kBundledHead + "1500,"));
  EXPECT_TRUE(read_file(dir / "target.csv").starts_with(kBundledHead + "1500,"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
  EXPECT_EQ(run_series({"--table", kBundledTable, "--output", "/dev/null"}).status, 0);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.csv", "new.csv", "out.txt", "target.csv"}));
}

TEST(SeriesOutputFile, AFailureLeavesTheFileAsItWasAndNoTemporary) {
  temp_dir dir;
  // Rows 301 and 302 (1500 and 1505 AD) overflow: a square beyond the doubles.
  std::string table;
  for (int row = 1; row <= 381; ++row) {
    for (int k = 0; k < 20; ++k) table += (k == 0 && (row == 301 || row == 302)) ? "1e200 " : "0.5 ";
    table += "\n";
  }
  write_file(dir / "hot.inp", table);
  write_file(dir / "out.csv", "old");
  const struct {
    std::vector<std::string> args;
    std::optional<rlim_t> size_limit;
    std::string message;
  } failures[] = {
      {{"--table", dir / "hot.inp", "--from", "1400", "--to", "1600"}, std::nullopt,
       dir / "hot.inp" + ": at epoch 1500 a square in the error formula exceeds the largest double (**: OVERFLOW error)"},
      {{"--table", kBundledTable, "--step", "0.01"}, rlim_t{100000}, dir / "out.csv" + ": File too large"},
      {{"--table", kBundledTable, "--step", "0.01", "--plot", dir / "p.svg"}, rlim_t{100000},
       dir / "p.svg" + ": File too large"},
  };
  for (const auto& f : failures) {
    std::vector<std::string> args = f.args;
    args.insert(args.end(), {"--output", dir / "out.csv"});
    run_options o;
    if (f.size_limit) o.file_size_at_most(*f.size_limit);
    run_result r = run_series(args, o);
    EXPECT_EQ(r.status, 1) << f.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kostrel-series: " + f.message + "\n");
    EXPECT_EQ(read_file(dir / "out.csv"), "old");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hot.inp", "out.csv"}));
  }
  // A name that cannot be written fails before anything is computed.
  ASSERT_EQ(::mkdir((dir / "d").c_str(), 0755), 0);
  run_result r = run_series({"--table", kBundledTable, "--output", dir / "d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kostrel-series: " + (dir / "d") + ": Is a directory\n");
  r = run_series({"--table", kBundledTable, "--output", dir / "none/out.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kostrel-series: " + (dir / "none/out.csv") + ": No such file or directory\n");
  r = run_series({"--table", kBundledTable, "--format", "none", "--output", dir / "out.csv"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kostrel-series: --output is for CSV and JSON: --format none writes neither\n" + kUsage);
  EXPECT_EQ(read_file(dir / "out.csv"), "old");
}

// The temporary file beside `file` once it holds some output, or "".
std::string written_temporary(const temp_dir& dir) {
  for (const std::string& name : dir.entries())
    if (name.starts_with(".kostrel-") && std::filesystem::file_size(dir / name) > 0) return name;
  return "";
}

TEST(SeriesOutputFile, ASignalDuringTheWriteLeavesTheFileAsItWasAndNoTemporary) {
  temp_dir dir;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    write_file(dir / "out.csv", "old");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::signal(SIGPIPE, SIG_DFL);
      for (int s : {SIGTERM, SIGINT, SIGHUP}) ::signal(s, SIG_DFL);
      const std::string program = KOSTREL_SERIES_BINARY, out = dir / "out.csv";
      // 950001 epochs, about 330 MB of CSV: seconds of writing.
      ::execl(program.c_str(), program.c_str(), "--table", kBundledTable.c_str(), "--step", "0.002", "--output",
              out.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The run's own temporary file holds output: the write is under way.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (written_temporary(dir).empty() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(written_temporary(dir).empty()) << "no temporary file was written";
    ASSERT_EQ(::kill(pid, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(read_file(dir / "out.csv"), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.csv"});
  }
}

}  // namespace
}  // namespace series_test
