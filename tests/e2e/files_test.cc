// The program's files and standard channels when something about them is
// wrong: a report name that is a directory, a full disk, an existing longer
// or read-only report, a missing or read-only table, a closed or unread
// standard output. All with real files in a fresh working directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "e2e/e2e_support.h"
#include "program/failure_report.h"

namespace {

using e2e::failure_frame;
using e2e::failure_frame_at_close;
using e2e::redirected_dialog;
using e2e::redirected_normal_run;
using kostrel::core::failure;

using e2e::dialog_then_failure;

// Runs a shell command; returns its output, or sets `ok` false.
std::string shell(const std::string& command, bool& ok) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) {
    ok = false;
    return "popen failed";
  }
  char buf[256];
  while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
  ok = pclose(p) == 0;
  return out;
}

// Makes a file read-only in a way the program cannot get around: for root,
// who passes over permission bits, the immutable attribute (chattr +i);
// otherwise the permission bits. Undone when it goes out of scope.
class read_only_file {
 public:
  explicit read_only_file(std::string path) : path_(std::move(path)) {
    if (geteuid() != 0) {
      done_ = chmod(path_.c_str(), 0444) == 0;
      if (!done_) reason_ = "chmod failed";
      return;
    }
    bool ok = false;
    std::string out = shell("chattr +i '" + path_ + "'", ok);
    done_ = ok;
    immutable_ = ok;
    if (!ok) reason_ = "chattr +i is refused here (" + out + "), e.g. on tmpfs or without chattr";
  }
  ~read_only_file() {
    bool ok = false;
    if (immutable_) shell("chattr -i '" + path_ + "'", ok);
    chmod(path_.c_str(), 0644);
  }
  bool done() const { return done_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  bool done_ = false;
  bool immutable_ = false;
  std::string reason_;
};

TEST(Files, ReportNameIsADirectory) {
  e2e::scratch_dir dir;
  ASSERT_EQ(mkdir((dir / e2e::kReportName).c_str(), 0755), 0);
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.err, failure_frame(failure::open_access_denied, "coeff_kostrel.j-41.dat"));
  EXPECT_EQ(r.out, "");  // the open comes before the banner
  EXPECT_EQ(r.exit_status(), 1);
}

// The whole report is shorter than the 1024-byte buffer, so its only write
// is the one at close: the full disk is reported as a CLOSE failure.
TEST(Files, ReportOnAFullDisk) {
  e2e::scratch_dir dir;
  ASSERT_EQ(symlink("/dev/full", (dir / e2e::kReportName).c_str()), 0);
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.err, failure_frame_at_close(failure::write_disk_full, "coeff_kostrel.j-41.dat"));
  EXPECT_EQ(r.out, dialog_then_failure());
  EXPECT_EQ(r.exit_status(), 1);
}

TEST(Files, ExistingLongerReportIsCutToTheNewOne) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kReportName, std::string(5000, 'x') + "\r\n");
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.exit_status(), 0);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
}

// A read-only report is connected read-only. With content, the cut before
// the first header line is refused, before the banner is shown, and the old
// content stays; empty, nothing needs cutting and the refusal comes with the
// one write at the close, after the dialog.
TEST(Files, ReadOnlyReportIsRefused) {
  const struct {
    const char* what;
    std::string old;
    kostrel::program::failure_kind kind;
    std::string out;
  } kCases[] = {
      {"with content", "an older report\r\n", kostrel::program::failure_kind::write, ""},
      {"empty", "", kostrel::program::failure_kind::close, dialog_then_failure()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kReportName, c.old);
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    read_only_file guard(dir / e2e::kReportName);
    if (!guard.done()) GTEST_SKIP() << guard.reason();
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
    EXPECT_EQ(r.err, test_support::failure_frame_of(failure::write_access_denied, c.kind,
                                                    "coeff_kostrel.j-41.dat"));
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exit_status(), 1);
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), c.old);
  }
}

// A read-only table is connected read-only and read as usual.
TEST(Files, ReadOnlyTableIsRead) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  read_only_file guard(dir / e2e::kTableName);
  if (!guard.done()) GTEST_SKIP() << guard.reason();
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, redirected_normal_run(0));
  EXPECT_EQ(r.exit_status(), 0);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
}

// The table is connected after the dialog: a missing one is created empty
// and the read meets its end at once. The report keeps its header.
TEST(Files, MissingTableIsCreatedEmpty) {
  e2e::scratch_dir dir;
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.err, failure_frame(failure::end_of_file, "SCH_coeff_J-41.inp"));
  EXPECT_EQ(r.out, dialog_then_failure());
  EXPECT_EQ(r.exit_status(), 1);
  ASSERT_TRUE(e2e::file_exists(dir / e2e::kTableName));
  EXPECT_EQ(e2e::read_file(dir / e2e::kTableName), "");
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::crlf_text(e2e::report_header_lines()));
}

TEST(Files, ShortTableEndsTheRunAndStaysUnchanged) {
  e2e::scratch_dir dir;
  std::string table = e2e::hand_table();
  table.resize(table.rfind(' '));  // the 7620th number is gone
  e2e::write_file(dir / e2e::kTableName, table);
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n");
  EXPECT_EQ(r.err, failure_frame(failure::end_of_file, "SCH_coeff_J-41.inp"));
  EXPECT_EQ(r.out, dialog_then_failure());
  EXPECT_EQ(r.exit_status(), 1);
  EXPECT_EQ(e2e::read_file(dir / e2e::kTableName), table);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::crlf_text(e2e::report_header_lines()));
}

// Standard output closed entirely (">&-") or a pipe nobody reads: the
// console bytes are lost, the run goes on, and the report file (which must
// not have taken descriptor 1) holds exactly the report.
TEST(Files, UnusableStandardOutputDoesNotStopTheRun) {
  const struct {
    const char* what;
    e2e::stdout_mode mode;
  } kCases[] = {
      {"standard output closed", e2e::stdout_mode::closed},
      {"standard output a pipe without a reader", e2e::stdout_mode::no_reader},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Under a launcher (Wine) the closed descriptor is the launcher's, which
    // binds it to a file of its own before the program starts.
    if (c.mode == e2e::stdout_mode::closed && e2e::detail::program_launcher() != nullptr) continue;
    e2e::scratch_dir dir;
    e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
    e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", c.mode);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.exited());
    EXPECT_EQ(r.exit_status(), 0);
    EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::hand_report_1502_5());
  }
}

// Standard output on a full disk: the first banner line is refused, which
// ends the run (kind write, the console's name); the report keeps the
// header lines it had been given.
TEST(Files, StandardOutputOnAFullDisk) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::disk_full);
  EXPECT_EQ(r.err, failure_frame(failure::write_disk_full, "CON"));
  EXPECT_EQ(r.exit_status(), 1);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName), e2e::crlf_text(e2e::report_header_lines()));
}

}  // namespace

namespace {

// Faults made real with the process's resource limits, set in the child
// just before the program starts.
void limit(int resource, rlim_t value) {
  struct rlimit r = {value, value};
  if (setrlimit(resource, &r) != 0) _exit(124);
}

// A report over the file-size limit: the system writes what fits, then
// refuses the rest with EFBIG. That is no lack of space or access, but the
// report would be lost: F6423 with the system's reason, at the one write of
// the close (the report is shorter than a block), and status 1.
TEST(Files, ReportOverTheFileSizeLimitIsAFailedWrite) {
  e2e::scratch_dir dir;
  e2e::write_file(dir / e2e::kTableName, e2e::hand_table());
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::captured,
                                       [] { limit(RLIMIT_FSIZE, 300); });
  EXPECT_EQ(r.err,
            failure_frame_at_close(failure::write_failed, "coeff_kostrel.j-41.dat", "File too large"));
  EXPECT_EQ(r.out, dialog_then_failure());
  EXPECT_EQ(r.exit_status(), 1);
  EXPECT_EQ(e2e::read_file(dir / e2e::kReportName).size(), 300u);
}

// No descriptor left for the report (only the three standard ones are
// allowed): F6417 before anything is shown.
TEST(Files, NoDescriptorLeftForTheReport) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own at start-up";
#endif
  e2e::scratch_dir dir;
  e2e::run_result r = e2e::run_program(dir.path(), "1502.5\n", e2e::stdout_mode::captured,
                                       [] { limit(RLIMIT_NOFILE, 3); });
  EXPECT_EQ(r.err, failure_frame(failure::open_too_many_files, "coeff_kostrel.j-41.dat"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_status(), 1);
}

// The working directory removed under the program: the report cannot be
// created there, F6416.
TEST(Files, WorkingDirectoryRemoved) {
  e2e::scratch_dir dir;
  std::string gone = dir / "gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  e2e::run_result r = e2e::run_program(gone, "1502.5\n", e2e::stdout_mode::captured,
                                       [gone] { rmdir(gone.c_str()); });
  EXPECT_EQ(r.err, failure_frame(failure::open_not_found, "coeff_kostrel.j-41.dat"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_status(), 1);
}

}  // namespace
