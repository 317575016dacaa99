// The program's two names when they are not plain files: FIFOs with a real
// peer process, a report name linked to the table, symlink loops and
// dangling links. All in a fresh working directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

using e2e::failure_frame;
using e2e::failure_frame_at_close;
using e2e::redirected_dialog;
using e2e::redirected_normal_run;
using kostrel::core::failure;

using e2e::dialog_then_failure;

std::string header_only() { return e2e::crlf_text(e2e::report_header_lines()); }

// A process that opens the FIFO at `path` for writing (which waits for a
// reader), writes `bytes`, closes it and exits: the writer's end is the end
// of what the reader gets.
pid_t start_fifo_writer(const std::string& path, const std::string& bytes) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  e2e::hang_guard();
  int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) _exit(2);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(3);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  close(fd);
  _exit(0);
}

int wait_for(pid_t pid) {
  int status = -1;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The first `n` lines of a text.
std::string first_lines(const std::string& text, int n) {
  std::size_t end = 0;
  for (int i = 0; i < n; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// A table streamed through a FIFO, as from a decompressor: the table is
// only read, so the FIFO is opened read-only and the writer's close is the
// end of the input. A short stream is then the end of the file (F6501)
// instead of a run that waits for ever on its own open write end.
TEST(SpecialFiles, TableFromAFifoEndsWithItsWriter) {
  const struct {
    const char* what;
    std::string stream;
    std::string err;
    std::string out;
    std::string report;
  } kCases[] = {
      {"the whole table", e2e::hand_table(), "", redirected_normal_run(0), e2e::hand_report_1502_5()},
      {"its first five lines", first_lines(e2e::hand_table(), 5),
       failure_frame(failure::end_of_file, "SCH_coeff_J-41.inp"), dialog_then_failure(),
       header_only()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    ASSERT_EQ(mkfifo((dir / e2e::kTableName).c_str(), 0644), 0) << std::strerror(errno);
    pid_t writer = start_fifo_writer(dir / e2e::kTableName, c.stream);
    e2e::run_result r =
        e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::captured, e2e::hang_guard);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(r.exited()) << "wait status " << r.wait_status;
    EXPECT_EQ(r.exit_status(), c.report == header_only() ? 1 : 0);
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), c.report);
    int writer_status = wait_for(writer);
    EXPECT_TRUE(WIFEXITED(writer_status) && WEXITSTATUS(writer_status) == 0);
  }
}

// A report written into a FIFO: the report is only written, so the FIFO
// is opened write-only (the open waits for the reader) and the report
// reaches the reader. A reader that has gone before the report is written
// is a lost report: F6423 at the close, never a run that reports success
// after writing into its own pipe.
TEST(SpecialFiles, ReportIntoAFifoReachesItsReader) {
  const struct {
    const char* what;
    bool reader_stays;
    std::string received;
    std::string err;
    std::string out;
  } kCases[] = {
      {"the reader reads to the end", true, e2e::hand_report_1502_5(), "", redirected_normal_run(0)},
      {"the reader leaves first", false, "",
       failure_frame_at_close(failure::write_failed, "coeff_kostrel.j-41.dat", "Broken pipe"),
       dialog_then_failure()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    ASSERT_EQ(mkfifo((dir / e2e::kReportName).c_str(), 0644), 0) << std::strerror(errno);
    e2e::live_program program(dir.path(), e2e::hang_guard);
    // Returns once the program has opened the FIFO for writing.
    int fd = open((dir / e2e::kReportName).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    if (!c.reader_stays) close(fd);
    program.type("1502.5\n");
    std::string received;
    if (c.reader_stays) {
      char buf[4096];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        received.append(buf, static_cast<std::size_t>(n));
      }
      close(fd);
    }
    e2e::run_result r = program.finish();
    EXPECT_EQ(received, c.received);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(r.exited()) << "wait status " << r.wait_status;
    EXPECT_EQ(r.exit_status(), c.err.empty() ? 0 : 1);
  }
}

// A report name that leads to the table, by a symbolic or a hard link,
// would cut the table at the first header line: it is refused as the
// report is connected, before anything is shown, and both stay as they
// were. A link to any other file is followed as before.
TEST(SpecialFiles, ReportThatIsTheTableIsRefused) {
  enum class link_kind { symbolic, hard };
  const struct {
    const char* what;
    link_kind kind;
  } kCases[] = {
      {"a symbolic link to the table", link_kind::symbolic},
      {"a hard link to the table", link_kind::hard},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    const std::string report = dir / e2e::kReportName;
    if (c.kind == link_kind::symbolic) {
      ASSERT_EQ(symlink(e2e::kTableName, report.c_str()), 0);
    } else {
      ASSERT_EQ(link((dir / e2e::kTableName).c_str(), report.c_str()), 0);
    }
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
    EXPECT_EQ(r.err, failure_frame(failure::open_access_denied, "coeff_kostrel.j-41.dat"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_status(), 1);
    EXPECT_TRUE(e2e::read_file(dir / e2e::kTableName) == e2e::hand_table()) << "the table changed";
    struct stat st;
    ASSERT_EQ(lstat(report.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.kind == link_kind::symbolic);
  }
}

TEST(SpecialFiles, ReportLinkedElsewhereIsWrittenThroughTheLink) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::write_file(dir / "elsewhere.dat", "an older report\r\n");
  ASSERT_EQ(symlink("elsewhere.dat", (dir / e2e::kReportName).c_str()), 0);
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status(), 0);
  EXPECT_EQ(e2e::read_file(dir / "elsewhere.dat"), e2e::hand_report_1502_5());
}

// A name that is a symlink loop cannot be found (F6416), as its open would
// say; it is neither missing nor taken. A dangling link is missing to the
// existence test, and the create-new open then meets the link itself
// (F6415): nothing is created through it.
TEST(SpecialFiles, SymlinkLoopsAndDanglingLinks) {
  const struct {
    const char* what;
    const char* name;    // the link made in the working directory
    const char* target;  // what it points to
    std::string err;
    std::string out;
    std::string report;  // the report file's content afterwards, when it is not the link
  } kCases[] = {
      {"report name a loop", e2e::kReportName, e2e::kReportName,
       failure_frame(failure::open_not_found, "coeff_kostrel.j-41.dat"), "", ""},
      {"table name a loop", e2e::kTableName, e2e::kTableName,
       failure_frame(failure::open_not_found, "SCH_coeff_J-41.inp"), dialog_then_failure(),
       header_only()},
      {"report name a dangling link", e2e::kReportName, "nowhere.dat",
       failure_frame(failure::open_file_exists, "coeff_kostrel.j-41.dat"), "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    ASSERT_EQ(symlink(c.target, (dir / c.name).c_str()), 0);
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exit_status(), 1);
    if (std::string(c.name) == e2e::kTableName) {
      EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), c.report);
    }
    EXPECT_FALSE(e2e::file_exists(dir / "nowhere.dat"));
  }
}

}  // namespace
