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

// A table whose rows 301 and 302 (1500 and 1505 AD) overflow: a square
// beyond the doubles.
std::string hot_table() {
  std::string table;
  for (int row = 1; row <= 381; ++row) {
    for (int k = 0; k < 20; ++k) table += (k == 0 && (row == 301 || row == 302)) ? "1e200 " : "0.5 ";
    table += "\n";
  }
  return table;
}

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
  write_file(dir / "hot.inp", hot_table());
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

// With --output to a file each row is computed once, as it is written: the
// bytes are those of standard output (computed twice: checked, then
// written) for a range, a list and a sample table, CSV and JSON, on one
// thread and on several, in runs of several blocks of rows.
TEST(SeriesOutputFile, TheFileHoldsTheBytesOfStandardOutput) {
  temp_dir dir;
  std::string list, samples = "sample;age\n";
  for (int k = 0; k < 9000; ++k) {
    list += std::to_string(k * 0.21) + "\n";
    samples += "s" + std::to_string(k) + ";" + std::to_string(1899.5 - k * 0.2) + "\n";
  }
  write_file(dir / "list.txt", list);
  write_file(dir / "samples.csv", samples);
  const std::vector<std::string> inputs[] = {
      {"--from", "0", "--to", "1899.9", "--step", "0.19"},
      {"--epochs", dir / "list.txt"},
      {"--epochs", dir / "samples.csv", "--column", "age"},
  };
  for (const auto& input : inputs) {
    for (const char* format : {"csv", "json"}) {
      for (const char* threads : {"1", "4"}) {
        std::vector<std::string> args = {"--table", kBundledTable, "--format", format, "--threads", threads};
        args.insert(args.end(), input.begin(), input.end());
        const std::string what = input.back() + " " + format + " " + threads;
        run_result plain = run_series(args);
        ASSERT_EQ(plain.status, 0) << plain.err;
        ASSERT_GT(plain.out.size(), std::size_t{1} << 20) << what;
        args.insert(args.end(), {"--output", dir / "out"});
        run_result to_file = run_series(args);
        ASSERT_EQ(to_file.status, 0) << to_file.err;
        EXPECT_EQ(to_file.out, "");
        EXPECT_TRUE(read_file(dir / "out") == plain.out) << what;
      }
    }
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.txt", "out", "samples.csv"}));
}

// A failing epoch late in a long list, after blocks of rows have gone to
// the temporary file: FILE stays as it was and no temporary is left, on one
// thread and on several. Written in place (a pipe, here standard output's,
// by its name /dev/stdout) and on standard output, a failing run writes
// nothing.
TEST(SeriesOutputFile, AFailureLateInAListLeavesTheFileAsItWasAndNoTemporary) {
  temp_dir dir;
  write_file(dir / "hot.inp", hot_table());
  // 28001 epochs of 0 to 1400 AD (about 8 MB of CSV), then 1500 on line 28002.
  std::string list;
  for (int k = 0; k <= 28000; ++k) list += std::to_string(k * 0.05) + "\n";
  list += "1500\n1000\n";
  write_file(dir / "list.txt", list);
  const std::string message = "kostrel-series: " + dir / "list.txt" + ":28002: " + dir / "hot.inp" +
                              ": at epoch 1500 a square in the error formula exceeds the largest double "
                              "(**: OVERFLOW error)\n";
  for (const char* format : {"csv", "json"}) {
    for (const char* threads : {"1", "4"}) {
      for (const char* output : {"out.csv", "/dev/stdout", ""}) {
        write_file(dir / "out.csv", "old");
        std::vector<std::string> args = {"--table", dir / "hot.inp", "--epochs", dir / "list.txt",
                                         "--format", format,         "--threads", threads};
        if (*output != '\0') args.insert(args.end(), {"--output", *output == '/' ? output : dir / output});
        run_result r = run_series(args);
        const std::string what = std::string(format) + " " + threads + " " + output;
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_EQ(r.err, message) << what;
        EXPECT_EQ(read_file(dir / "out.csv"), "old") << what;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hot.inp", "list.txt", "out.csv"})) << what;
      }
    }
  }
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
