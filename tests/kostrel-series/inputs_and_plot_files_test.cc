// kostrel-series with hostile files: plots through symbolic links and over
// the inputs, failed and endless epoch lists, names that are not UTF-8,
// raw bytes in lines, a plot cut short by a signal, a plot FIFO whose
// reader has gone. All with real files, links, FIFOs, terminals and
// processes.
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "series_run.h"

namespace series_test {
namespace {

bool is_link(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool is_svg(const std::string& text) { return text.starts_with("<?xml") && text.ends_with("</svg>\n"); }

std::vector<std::string> plot_args(const std::string& plot) {
  return {"--table", kBundledTable, "--format", "none", "--plot", plot};
}

TEST(SeriesPlotFiles, ThroughSymbolicLinksTheTargetGetsThePlotAndTheLinkStays) {
  temp_dir dir, other;
  write_file(other / "real.svg", "old");
  ::chmod((other / "real.svg").c_str(), 0640);
  ASSERT_EQ(::symlink((other / "real.svg").c_str(), (dir / "link.svg").c_str()), 0);
  ASSERT_EQ(::symlink("link.svg", (dir / "chain.svg").c_str()), 0);
  ASSERT_EQ(::symlink("new.svg", (other / "dangling.svg").c_str()), 0);

  for (const char* name : {"link.svg", "chain.svg"}) {
    write_file(other / "real.svg", "old");
    run_result r = run_series(plot_args(dir / name));
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_TRUE(is_link(dir / name)) << name;
    EXPECT_TRUE(is_svg(read_file(other / "real.svg"))) << name;
    EXPECT_EQ(mode_of(other / "real.svg"), 0640u) << name << ": the replaced file keeps its mode";
  }
  // A link to a name that does not exist yet: the plot is made there.
  run_result r = run_series(plot_args(other / "dangling.svg"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(is_link(other / "dangling.svg"));
  EXPECT_TRUE(is_svg(read_file(other / "new.svg")));
  // No temporary file is left in either directory.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"chain.svg", "link.svg"}));
  EXPECT_EQ(other.entries(), (std::vector<std::string>{"dangling.svg", "new.svg", "real.svg"}));
}

TEST(SeriesPlotFiles, ALinkToStandardOutputWritesWhereStandardOutputGoes) {
  temp_dir dir;
  ASSERT_EQ(::symlink("/proc/self/fd/1", (dir / "out.svg").c_str()), 0);
  run_result to_file = run_series(plot_args(dir / "out.svg"), run_options().stdout_to(dir / "f.svg"));
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_TRUE(is_link(dir / "out.svg"));
  EXPECT_TRUE(is_svg(read_file(dir / "f.svg")));
  run_result to_pipe = run_series(plot_args("/dev/stdout"));
  EXPECT_EQ(to_pipe.status, 0) << to_pipe.err;
  EXPECT_TRUE(is_svg(to_pipe.out));
  EXPECT_TRUE(is_link("/dev/stdout"));
}

// A file the user may not write: for root, who passes over permission
// bits, the immutable attribute; otherwise the permission bits.
TEST(SeriesPlotFiles, AFileTheUserMayNotWriteIsRefusedAndKept) {
  temp_dir dir;
  write_file(dir / "kept.svg", "old");
  ASSERT_EQ(::symlink("kept.svg", (dir / "link.svg").c_str()), 0);
  bool root = ::geteuid() == 0;
  if (root) {
    if (std::system(("chattr +i '" + (dir / "kept.svg") + "' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "chattr +i is refused here (tmpfs?)";
  } else {
    ::chmod((dir / "kept.svg").c_str(), 0444);
  }
  std::string reason = root ? "Operation not permitted" : "Permission denied";
  for (const char* name : {"kept.svg", "link.svg"}) {
    run_result r = run_series(plot_args(dir / name));
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.err, "kostrel-series: " + (dir / name) + ": " + reason + "\n");
  }
  if (root) (void)!std::system(("chattr -i '" + (dir / "kept.svg") + "'").c_str());
  EXPECT_EQ(read_file(dir / "kept.svg"), "old");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"kept.svg", "link.svg"}));
}

TEST(SeriesPlotFiles, APlotOverTheTableOrTheEpochListIsRefusedBeforeAnythingIsWritten) {
  // Names a plot may have: a table or a list may be named anything.
  temp_dir dir;
  const std::string table = read_file(kBundledTable);
  write_file(dir / "t.svg", table);
  write_file(dir / "ages.png", "1500\n");
  ASSERT_EQ(::link((dir / "t.svg").c_str(), (dir / "hard.pdf").c_str()), 0);
  ASSERT_EQ(::symlink("t.svg", (dir / "soft.svg").c_str()), 0);
  struct row {
    std::vector<std::string> args;
    std::string message;
  };
  const row rows[] = {
      {{"--table", "t.svg", "--plot", "t.svg"}, "--plot t.svg is the table t.svg"},
      {{"--table", "t.svg", "--plot", "hard.pdf"}, "--plot hard.pdf is the table t.svg"},
      {{"--table", "soft.svg", "--plot", "t.svg", "--format", "none"}, "--plot t.svg is the table soft.svg"},
      {{"--table", "t.svg", "--epochs", "ages.png", "--plot", "./ages.png"},
       "--plot ./ages.png is the epochs list ages.png"},
      // --output is checked as a plot is, and is not the plot
      {{"--table", "t.svg", "--output", "hard.pdf"}, "--output hard.pdf is the table t.svg"},
      {{"--table", "t.svg", "--epochs", "ages.png", "--output", "ages.png", "--format", "json"},
       "--output ages.png is the epochs list ages.png"},
      {{"--table", "t.svg", "--plot", "o.svg", "--output", "o.svg"}, "--plot o.svg is the --output file o.svg"},
  };
  for (const row& r : rows) {
    run_result got = run_series(r.args, run_options().in_dir(dir.path()));
    EXPECT_EQ(got.status, 2) << r.message;
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n");
  }
  EXPECT_EQ(read_file(dir / "t.svg"), table);
  EXPECT_EQ(read_file(dir / "ages.png"), "1500\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ages.png", "hard.pdf", "soft.svg", "t.svg"}));
}

// Standard output redirected to a file that is also the plot, the list or
// the table: the plot would be renamed over the CSV, and the shell has
// emptied the list or the table before the run. Each is refused, naming
// it; a plot there is fine where standard output gets nothing.
TEST(SeriesPlotFiles, AFileThatIsAlsoStandardOutputIsRefusedNamingIt) {
  temp_dir dir;
  write_file(dir / "t.inp", read_file(kBundledTable));
  write_file(dir / "ages.txt", "1500\n");
  const struct {
    std::vector<std::string> args;
    std::string out, message;
  } refused[] = {
      {{"--table", "t.inp", "--from", "1500", "--to", "1500", "--plot", "out.svg"}, "out.svg",
       "--plot out.svg is standard output, where the CSV goes"},
      {{"--table", "t.inp", "--format", "json", "--plot", "./out.svg"}, "out.svg",
       "--plot ./out.svg is standard output, where the JSON goes"},
      {{"--table", "t.inp", "--epochs", "ages.txt"}, "ages.txt",
       "--epochs ages.txt is standard output (a redirection to the list has emptied it)"},
      {{"--table", "t.inp"}, "t.inp", "--table t.inp is standard output (a redirection to the table has emptied it)"},
  };
  for (const auto& r : refused) {
    run_result got = run_series(r.args, run_options().in_dir(dir.path()).stdout_to(dir / r.out));
    EXPECT_EQ(got.status, 2) << r.message;
    EXPECT_EQ(got.err, "kostrel-series: " + r.message + "\n");
    EXPECT_EQ(read_file(dir / r.out), "") << r.message;  // as the redirection left it
    write_file(dir / "t.inp", read_file(kBundledTable));
    write_file(dir / "ages.txt", "1500\n");
  }
  // Standard output gets nothing: the plot may be its file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--table", "t.inp", "--format", "none", "--plot", "out.svg"},
        std::vector<std::string>{"--table", "t.inp", "--output", "o.csv", "--plot", "out.svg"}}) {
    run_result got = run_series(args, run_options().in_dir(dir.path()).stdout_to(dir / "out.svg"));
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(read_file(dir / "out.svg").starts_with("<?xml")) << args.back();
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ages.txt", "o.csv", "out.svg", "t.inp"}));
}

// A read that fails is a failure, not the end of the list.
TEST(SeriesEpochFiles, AFailedReadIsReportedWithTheSystemsReason) {
  temp_dir dir;
  run_result closed = run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().without_stdin());
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.out, "");
  EXPECT_EQ(closed.err, "kostrel-series: <stdin>: Bad file descriptor\n");

  run_result directory = run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().stdin_from(dir.path()));
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "kostrel-series: <stdin>: Is a directory\n");
  run_result named = run_series({"--table", kBundledTable, "--epochs", dir.path()});
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.err, "kostrel-series: " + dir.path() + ": Is a directory\n");
}

// Writes `piece` into the FIFO until its reader goes.
std::thread endless_writer(const std::string& fifo, std::string piece) {
  return std::thread([fifo, piece = std::move(piece)] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string block;
    while (block.size() < 65536) block += piece;
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  });
}

TEST(SeriesEpochFiles, EndlessInputStopsAtTheBounds) {
  ::signal(SIGPIPE, SIG_IGN);
  temp_dir dir;
  run_result zeros = run_series({"--table", kBundledTable, "--epochs", "/dev/zero"});
  EXPECT_EQ(zeros.status, 1);
  EXPECT_EQ(zeros.err, "kostrel-series: /dev/zero:1: the line is longer than 4096 bytes\n");

  const struct {
    std::string piece, message;
  } cases[] = {
      {"1500\n", "ages.fifo:1000001: more than 1000000 epochs"},
      {"1", "ages.fifo:1: the line is longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    std::string fifo = dir / "ages.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer = endless_writer(fifo, c.piece);
    run_result r = run_series({"--table", kBundledTable, "--epochs", "ages.fifo"}, run_options().in_dir(dir.path()));
    writer.join();
    ::unlink(fifo.c_str());
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kostrel-series: " + c.message + "\n");
  }
  // Exactly the bounds: a line of 4096 bytes and 1000000 epochs are read.
  std::string longest = std::string(4092, ' ') + "1500";
  run_result wide = run_series({"--table", kBundledTable, "--epochs", "-", "--format", "none"},
                               run_options().with_input(longest + "\n"));
  EXPECT_EQ(wide.status, 0) << wide.err;
  std::string many;
  for (int i = 0; i < 1000000; ++i) many += "7\n";
  run_result full = run_series({"--table", kBundledTable, "--epochs", "-", "--format", "none"},
                               run_options().with_input(many));
  EXPECT_EQ(full.status, 0) << full.err;
}

TEST(SeriesEpochFiles, ListsFromOtherToolsAndRawBytesInTheirLines) {
  struct row {
    std::string list, out_or_message;
    int status;
  };
  const row rows[] = {
      // A byte order mark at the start (Windows editors), CR LF, comments
      // after the value.
      {"\xef\xbb\xbf" "1500\r\n1505 # sample B\r\n  1510#x\r\n# end\r\n", "1500\n1505\n1510\n", 0},
      {"\xef\xbb\xbf# ages\n1500\n", "1500\n", 0},
      {"\xef\xbb\xbf", "", 0},
      // Lone CR line ends (old Mac editors).
      {"1500\r1505\r\r1510", "1500\n1505\n1510\n", 0},
      // UTF-16 with its byte order mark (PowerShell's `>`), of either order.
      {std::string("\xff\xfe" "1\0" "5\0" "0\0" "0\0" "\r\0\n\0" "#\0 \0\xe9\0\n\0" "7\0", 24), "1500\n7\n", 0},
      {std::string("\xfe\xff" "\0" "1\0" "9\0" "0\0" "0\0\n", 12), "1900\n", 0},
      // A Ctrl+Z line ends the list (a Windows console's end of input);
      // a final Ctrl+Z (old editors) is dropped.
      {"1500\r\n\x1a\r\nabc\r\n", "1500\n", 0},
      {"1500\n\x1a", "1500\n", 0},
      {"1500\x1a", "1500\n", 0},
      {"\x1a\n1500\n", "", 0},
      // A byte order mark elsewhere is not skipped, and is shown; so is a
      // Ctrl+Z that is not alone on a line or last.
      {"1500\n\xef\xbb\xbf" "1505\n", "<stdin>:2: '\\xef\\xbb\\xbf1505' is not a number", 1},
      {"1500\n\x1a" "1505\n", "<stdin>:2: '\\x1a1505' is not a number", 1},
      {"1500\x1a\n", "<stdin>:1: '1500\\x1a' is not a number", 1},
      {std::string("\xff\xfe" "x\0\x1b\0", 6), "<stdin>:1: 'x\\x1b' is not a number", 1},
      {std::string("15\0 00\n", 7), "<stdin>:1: '15\\x00 00' is not a number", 1},
      {"1500\x1b[2J\n", "<stdin>:1: '1500\\x1b[2J' is not a number", 1},
      {std::string(3000, 'x') + "\n",
       "<stdin>:1: '" + std::string(60, 'x') + "...' is not a number", 1},
      {"1900.5 # too late\n", "<stdin>:1: 1900.5 is outside 0..1900 AD", 1},
      // no-break spaces beside a number look like blanks: shown escaped
      {"1500\xc2\xa0\n", "<stdin>:1: '1500\\xc2\\xa0' is not a number", 1},
      {"1500\xe2\x80\x87\n", "<stdin>:1: '1500\\xe2\\x80\\x87' is not a number", 1},
      {"\xe2\x80\xaf" "1500 # x\n", "<stdin>:1: '\\xe2\\x80\\xaf" "1500' is not a number", 1},
      {"15\xc2\xa0" "00\n", "<stdin>:1: '15\\xc2\\xa0" "00' is not a number", 1},
  };
  for (const row& r : rows) {
    run_result got = run_series({"--table", kBundledTable, "--epochs", "-"}, run_options().with_input(r.list));
    EXPECT_EQ(got.status, r.status) << r.out_or_message;
    if (r.status == 0) {
      std::string epochs;
      for (std::size_t at = kBundledHead.size(); at < got.out.size(); at = got.out.find('\n', at) + 1)
        epochs += got.out.substr(at, got.out.find(',', at) - at) + "\n";
      EXPECT_EQ(epochs, r.out_or_message);
    } else {
      EXPECT_EQ(got.err, "kostrel-series: " + r.out_or_message + "\n");
    }
  }
}

// A table name that is not UTF-8 and holds markup: the JSON stays valid
// UTF-8 and the SVG well-formed.
TEST(SeriesOutputs, NamesThatAreNotUtf8AreEscapedInJsonAndSvg) {
  temp_dir dir;
  const std::string name = "t\xff<&\"'>.inp";
  write_file(dir / name, read_file(kBundledTable));
  run_result json = run_series({"--table", name, "--from", "1500", "--to", "1500", "--format", "json", "--plot",
                                "p.svg"},
                               run_options().in_dir(dir.path()));
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("  \"table\": \"t\xef\xbf\xbd<&\\\"'>.inp\",\n"), std::string::npos) << json.out;
  EXPECT_EQ(json.out.find('\xff'), std::string::npos);
  // The SVG is well-formed XML (its text is drawn as glyphs); the PDF's
  // text shows the name with U+FFFD for the byte that is not UTF-8.
  std::string svg = read_file(dir / "p.svg");
  EXPECT_EQ(svg.find('\xff'), std::string::npos);
  EXPECT_EQ(std::system((std::string(KOSTREL_PYTHON) + " -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' '" +
                         (dir / "p.svg") + "'").c_str()),
            0);
  run_result pdf = run_series({"--table", name, "--format", "none", "--plot", "p.pdf"}, run_options().in_dir(dir.path()));
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  std::string text_file = dir / "p.txt";
  ASSERT_EQ(std::system((std::string(KOSTREL_PDFTOTEXT) + " '" + (dir / "p.pdf") + "' '" + text_file + "'").c_str()), 0);
  EXPECT_NE(read_file(text_file).find("table t\xef\xbf\xbd<&\"'>.inp"), std::string::npos) << read_file(text_file);
}

// A plot whose reader has gone gives the reason, not a silent SIGPIPE.
TEST(SeriesPlotFiles, AFifoWhoseReaderHasGoneIsAFailedWrite) {
  temp_dir dir;
  std::string fifo = dir / "plot.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread reader([&] {
    int fd = ::open(fifo.c_str(), O_RDONLY);
    char first[16];
    (void)!::read(fd, first, sizeof first);  // the plot has begun; more than a pipe holds is on its way
    ::close(fd);
  });
  run_result r = run_series(plot_args(fifo));
  reader.join();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kostrel-series: " + fifo + ": Broken pipe\n");
}

// SIGTERM or SIGINT while the plot's temporary file exists: the file goes
// with the process. The signal is sent at the one moment that matters, as
// the temporary file is opened: fanotify holds that open until the signal
// is pending (root only).
TEST(SeriesPlotFiles, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  temp_dir dir;
  int fan = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
  if (fan < 0) GTEST_SKIP() << "fanotify needs root: " << std::strerror(errno);
  ASSERT_EQ(::fanotify_mark(fan, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, dir.path().c_str()), 0);
  // Answers every open in the directory; the first open of a temporary
  // plot file gets the signal in `to_send` first.
  std::atomic<int> to_send{0};
  std::atomic<bool> stop{false};
  std::thread watcher([&] {
    while (!stop) {
      pollfd p{fan, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      fanotify_event_metadata event;
      while (::read(fan, &event, sizeof event) == sizeof event) {
        char link[64], path[4096] = {};
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", event.fd);
        (void)!::readlink(link, path, sizeof path - 1);
        if (std::string(path).find("/.kostrel-") != std::string::npos)
          if (int sig = to_send.exchange(0); sig != 0) ::kill(event.pid, sig);
        fanotify_response allow{event.fd, FAN_ALLOW};
        (void)!::write(fan, &allow, sizeof allow);
        ::close(event.fd);
      }
    }
  });
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    write_file(dir / "plot.svg", "old");
    to_send = sig;
    run_result r = run_series(plot_args(dir / "plot.svg"));
    EXPECT_EQ(to_send, 0) << "no temporary file was opened";
    EXPECT_EQ(r.status, 128 + sig);
    EXPECT_EQ(read_file(dir / "plot.svg"), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plot.svg"});
  }
  stop = true;
  watcher.join();
  ::close(fan);
}

}  // namespace
}  // namespace series_test
