// A table read that its caller stops: the stop check is asked while the
// read waits (a FIFO without a writer, a pipe that has given part of the
// table), the read ends at once with E0006, the file is closed and nothing
// more is read. A read that is not stopped gives the same table as the
// plain load_table.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "kostrel/kostrel.h"
#include "support/numbered_table.h"
#include "support/scratch_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#endif

namespace {

using clock_type = std::chrono::steady_clock;

// A check that asks to stop from its `after`-th call on.
struct stop_after {
  int after;
  int calls = 0;
  bool operator()() { return ++calls >= after; }
};

// Runs `call`, which must throw E0006 with this message.
void expect_stopped(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << message << ": not stopped";
  } catch (const kostrel::error& e) {
    EXPECT_EQ(e.code(), "E0006");
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// A file that has its bytes is read whole while the check says go on, with
// the same numbers as the plain read; a check that says stop at once stops
// even such a read; the other faults are those of the plain read.
TEST(StoppableRead, AFileThatIsThereReadsAsThePlainRead) {
  test_support::scratch_workdir wd;
  {
    std::ofstream("t.inp", std::ios::binary) << test_support::numbered_table();
  }
  int calls = 0;
  kostrel::table t = kostrel::load_table("t.inp", [&] { return ++calls < 0; });
  EXPECT_GE(calls, 1);
  EXPECT_EQ(t.row(381)[19], 7619.5);
  EXPECT_EQ(t.source(), "t.inp");
  kostrel::table plain = kostrel::load_table("t.inp", std::function<bool()>{});  // no check: the plain read
  EXPECT_EQ(plain.row(1)[0], 0.5);

  expect_stopped([] { (void)kostrel::load_table("t.inp", [] { return true; }); }, "t.inp: the read was stopped");
  try {
    (void)kostrel::load_table("missing.inp", [] { return false; });
    ADD_FAILURE() << "no error for a missing file";
  } catch (const kostrel::error& e) {
    EXPECT_EQ(e.code(), "F6416");
    EXPECT_EQ(std::string(e.what()), "missing.inp: file not found");
  }
}

#ifndef _WIN32

// Whether some process has the FIFO open to read: an open to write that
// does not wait fails with ENXIO when none has.
bool has_reader(const char* fifo) {
  int fd = ::open(fifo, O_WRONLY | O_NONBLOCK);
  if (fd < 0) {
    EXPECT_EQ(errno, ENXIO) << fifo;
    return false;
  }
  ::close(fd);
  return true;
}

// No writer comes: the check is asked again and again while the read waits
// for one, a wait's slice between asks; when it says stop, the read ends
// there, asking no more, the FIFO is closed, and a writer that comes later
// finds no reader.
TEST(StoppableRead, AFifoWithoutWriterStopsWhenAsked) {
  test_support::scratch_workdir wd;
  ASSERT_EQ(mkfifo("no-writer.fifo", 0600), 0);
  stop_after stop{5};
  clock_type::time_point started = clock_type::now();
  expect_stopped([&] { (void)kostrel::load_table("no-writer.fifo", std::ref(stop)); },
                 "no-writer.fifo: the read was stopped");
  clock_type::time_point returned = clock_type::now();
  EXPECT_EQ(stop.calls, 5);
  EXPECT_GE(returned - started, std::chrono::milliseconds(40)) << "the check was asked without waiting between";
  EXPECT_FALSE(has_reader("no-writer.fifo"));
}

// A writer that gives half of the table and keeps the pipe open: the read
// waits for the rest, is stopped, and the rest of the writer's bytes find
// no reader (EPIPE), so nothing more was read.
TEST(StoppableRead, ASlowPipeStopsWhenAsked) {
  test_support::scratch_workdir wd;
  ASSERT_EQ(mkfifo("slow.fifo", 0600), 0);
  const std::string table = test_support::numbered_table();
  const std::string half = table.substr(0, table.size() / 2);
  std::atomic<bool> half_written = false;
  std::atomic<bool> stopped = false;
  int rest_error = 0;
  std::thread writer([&] {
    std::signal(SIGPIPE, SIG_IGN);
    int fd = ::open("slow.fifo", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    half_written = true;
    while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ssize_t r = ::write(fd, table.data() + half.size(), table.size() - half.size());
    rest_error = r < 0 ? errno : 0;
    ::close(fd);
  });
  // Stops once the half has been written and the read has then waited for
  // three more slices.
  int waits_after_half = 0;
  expect_stopped(
      [&] {
        (void)kostrel::load_table("slow.fifo", [&] { return half_written && ++waits_after_half > 3; });
      },
      "slow.fifo: the read was stopped");
  stopped = true;
  writer.join();
  EXPECT_EQ(rest_error, EPIPE);
}

// The check's own exception passes through the read, and the FIFO is closed.
TEST(StoppableRead, TheChecksExceptionPassesThrough) {
  test_support::scratch_workdir wd;
  ASSERT_EQ(mkfifo("thrown.fifo", 0600), 0);
  int calls = 0;
  try {
    (void)kostrel::load_table("thrown.fifo", [&]() -> bool {
      if (++calls == 3) throw std::domain_error("interrupted");
      return false;
    });
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::domain_error& e) {
    EXPECT_EQ(std::string(e.what()), "interrupted");
  }
  EXPECT_FALSE(has_reader("thrown.fifo"));
}

// A writer that comes while the read waits, after the check has been asked,
// and gives the table in pieces: the table is read whole. A writer that
// leaves without a byte ends the table early, as in the plain read.
TEST(StoppableRead, AWriterThatComesIsReadWhole) {
  test_support::scratch_workdir wd;
  ASSERT_EQ(mkfifo("late.fifo", 0600), 0);
  const std::string table = test_support::numbered_table();
  std::atomic<int> calls = 0;
  std::thread writer([&] {
    while (calls < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int fd = ::open("late.fifo", O_WRONLY);
    ASSERT_GE(fd, 0);
    for (std::size_t at = 0; at < table.size(); at += 10000) {
      std::size_t n = std::min<std::size_t>(10000, table.size() - at);
      ASSERT_EQ(::write(fd, table.data() + at, n), static_cast<ssize_t>(n));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ::close(fd);
  });
  kostrel::table t = kostrel::load_table("late.fifo", [&] {
    ++calls;
    return false;
  });
  writer.join();
  EXPECT_EQ(t.row(381)[19], 7619.5);
  EXPECT_GT(calls, 3);

  ASSERT_EQ(mkfifo("empty.fifo", 0600), 0);
  std::atomic<int> empty_calls = 0;
  std::thread leaver([&] {
    while (empty_calls < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::close(::open("empty.fifo", O_WRONLY));
  });
  try {
    (void)kostrel::load_table("empty.fifo", [&] {
      ++empty_calls;
      return false;
    });
    ADD_FAILURE() << "no error for an empty FIFO";
  } catch (const kostrel::error& e) {
    EXPECT_EQ(e.code(), "F6501");
    EXPECT_EQ(std::string(e.what()), "empty.fifo: the table ended after 0 of 7620 numbers");
  }
  leaver.join();
}

#endif

}  // namespace
