// File connections on real files: the old content kept until the first
// write, the cut, and the 1024-byte blocks the output reaches the file in.
#include "program/file_connection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_capture.h"
#include "support/scratch_dir.h"
#include "platform/platform.h"

namespace {

// The sizes of the writes handed to the system for one descriptor. The
// bytes still go to the real file; only the sizes of the calls are seen,
// which a file's content cannot show.
std::vector<std::size_t> g_writes;
kostrel::platform::os_handle g_watched = kostrel::platform::kNoHandle;
int recording_write(kostrel::platform::os_handle h, const void* buf, std::size_t n, std::size_t* done) {
  if (h == g_watched) g_writes.push_back(n);
  return kostrel::platform::system_calls().write_file(h, buf, n, done);
}

class Connection : public ::testing::Test {
 protected:
  void TearDown() override { kostrel::platform::calls() = kostrel::platform::system_calls(); }
  test_support::scratch_dir dir_;
  std::string path_ = dir_ / "report.dat";
};

TEST_F(Connection, OutputReachesTheFileInBlocksOf1024) {
  struct block_case {
    std::size_t total;                   // bytes handed over, in records of 100
    std::vector<std::size_t> writes;     // the writes the system sees
  } const cases[] = {
      {100, {100}},                   // shorter than a block: only at the close
      {1024, {1024}},                 // exactly a block: one write, at the close
      {1025, {1024, 1}},              // the 1025th byte pushes the block out
      {3000, {1024, 1024, 952}},
  };
  for (const block_case& c : cases) {
    g_writes.clear();
    kostrel::platform::calls().write_file = recording_write;
    kostrel::program::file_connection conn;
    kostrel::program::connect_file(conn, path_, kostrel::program::file_use::write);
    g_watched = conn.handle;
    std::string text(c.total, 'r');
    for (std::size_t at = 0; at < c.total; at += 100)
      kostrel::program::write_bytes(conn, text.data() + at, std::min<std::size_t>(100, c.total - at));
    kostrel::program::close_file(conn);
    EXPECT_EQ(g_writes, c.writes) << c.total << " bytes";
    EXPECT_EQ(test_support::read_file(path_), text);
  }
}

TEST_F(Connection, OldContentStaysUntilTheFirstWriteThenIsCut) {
  { std::ofstream(path_, std::ios::binary) << std::string(3000, 'o'); }
  kostrel::program::file_connection conn;
  kostrel::program::connect_file(conn, path_, kostrel::program::file_use::write);
  EXPECT_EQ(test_support::read_file(path_).size(), 3000u) << "connecting changes nothing";
  kostrel::program::write_bytes(conn, "new\r\n", 5);
  EXPECT_EQ(test_support::read_file(path_), "") << "the first write cuts at byte 0";
  kostrel::program::close_file(conn);
  EXPECT_EQ(test_support::read_file(path_), "new\r\n");
  kostrel::program::close_file(conn);  // closing again does nothing
}

// An I/O error of the disk cannot be made on demand: the seam gives it.
// The report would be lost, so it is reported, with the system's reason.
TEST_F(Connection, OtherWriteErrorsAreReportedNotLost) {
  kostrel::program::file_connection conn;
  test_support::run_result r = test_support::capture_run([&] {
    kostrel::program::connect_file(conn, path_, kostrel::program::file_use::write);
    g_watched = conn.handle;
    kostrel::platform::calls().write_file = [](kostrel::platform::os_handle h, const void* buf, std::size_t n,
                                               std::size_t* done) {
      if (h == g_watched) return EIO;
      return test_support::detail::capture_write(h, buf, n, done);
    };
    kostrel::program::write_bytes(conn, "x\r\n", 3);
    kostrel::program::close_file(conn);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\r\nrun-time error F6423: CLOSE(" + path_ +
                       ")\r\n- write failed: Input/output error\r\n");
}

// A close that fails after every write succeeded: a network file system
// may report only there that the written data did not reach the file. No
// real file can be made to fail its close on demand, so the seam fails it
// (after closing the descriptor for real). The report would be lost: the
// close is reported like a failed last write, with the system's reason.
TEST_F(Connection, AFailedCloseIsReportedNotLost) {
  kostrel::program::file_connection conn;
  test_support::run_result r = test_support::capture_run([&] {
    kostrel::program::connect_file(conn, path_, kostrel::program::file_use::write);
    g_watched = conn.handle;
    kostrel::platform::calls().close_file = [](kostrel::platform::os_handle h) {
      int result = kostrel::platform::system_calls().close_file(h);
      if (h != g_watched || result != 0) return result;
      return EIO;
    };
    kostrel::program::write_bytes(conn, "x\r\n", 3);
    kostrel::program::close_file(conn);
  });
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\r\nrun-time error F6423: CLOSE(" + path_ +
                       ")\r\n- write failed: Input/output error\r\n");
  EXPECT_EQ(test_support::read_file(path_), "x\r\n");
}

// A file the program may only read (the seam refuses the read-write open,
// as a read-only attribute or missing write permission does): the cut
// before the first write is a refused write whatever cause the system
// gives, while a failed close is a failed write with the system's reason.
TEST_F(Connection, AReadOnlyConnectionRefusesTheCutAndReportsAFailedClose) {
  { std::ofstream(path_, std::ios::binary) << "old"; }
  kostrel::platform::calls().open_file = [](const char* name, kostrel::platform::file_access access,
                                            kostrel::platform::file_disposition how,
                                            kostrel::platform::os_handle* out) {
    if (access != kostrel::platform::file_access::read_only) return EACCES;
    return kostrel::platform::system_calls().open_file(name, access, how, out);
  };
  kostrel::platform::calls().cut_file = [](kostrel::platform::os_handle, std::uint64_t) { return EINVAL; };
  kostrel::program::file_connection cut;
  test_support::run_result refused = test_support::capture_run([&] {
    kostrel::program::connect_file(cut, path_, kostrel::program::file_use::write);
    kostrel::program::write_bytes(cut, "new\r\n", 5);
  });
  EXPECT_EQ(refused.err, "\r\nrun-time error F6421: WRITE(" + path_ + ")\r\n- write refused\r\n");
  kostrel::platform::calls().close_file(cut.handle);
  EXPECT_EQ(test_support::read_file(path_), "old");

  kostrel::program::file_connection closed;
  test_support::run_result failed = test_support::capture_run([&] {
    kostrel::program::connect_file(closed, path_, kostrel::program::file_use::read);
    g_watched = closed.handle;
    kostrel::platform::calls().close_file = [](kostrel::platform::os_handle h) {
      int result = kostrel::platform::system_calls().close_file(h);
      return h == g_watched && result == 0 ? EIO : result;
    };
    kostrel::program::close_file(closed);
  });
  EXPECT_EQ(failed.err, "\r\nrun-time error F6423: CLOSE(" + path_ + ")\r\n- write failed: Input/output error\r\n");
}

}  // namespace
