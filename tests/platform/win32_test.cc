// The Win32 platform layer on real files (run under Wine): what the system
// refuses comes out as the failure numbers it has on Linux, a file held
// by another handle is tried with less access, a file's read-only
// attribute gives a read-only connection, and names lead to one file's
// identity however they are written.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/win32_common.h"
#include "program/file_connection.h"
#include "support/failure_frames.h"
#include "support/run_capture.h"
#include "support/scratch_dir.h"
#include "support/wide_names.h"

namespace {

using kostrel::core::failure;

using test_support::wide;

// A handle of the test's own on `path`, sharing it as `share` says.
class held_file {
 public:
  held_file(const std::string& path, DWORD access, DWORD share)
      : h_(CreateFileW(wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~held_file() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  bool held() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// Connects `name` for writing, as the report is; returns the failure report
// ("" when it connected) and the access granted.
struct connect_outcome {
  std::string err;
  kostrel::platform::file_access access = kostrel::platform::file_access::read_write;
};
connect_outcome connect(const std::string& name) {
  connect_outcome o;
  kostrel::program::file_connection c;
  test_support::run_result r = test_support::capture_run([&] {
    kostrel::program::connect_file(c, name, kostrel::program::file_use::write);
    o.access = c.access;
    kostrel::program::close_file(c);
  });
  o.err = r.err;
  return o;
}

TEST(Win32Files, RefusalsHaveTheirNumbers) {
  test_support::scratch_dir dir;
  std::string held = dir / "held.dat";
  std::ofstream(held) << "x";
  held_file exclusive(held, GENERIC_READ, 0);
  ASSERT_TRUE(exclusive.held());
  const struct {
    const char* what;
    std::string name;
    std::string err;
  } kCases[] = {
      // A sharing violation on every try (read-write, read, write).
      {"held against all access", held, test_support::failure_frame(failure::open_access_denied, held)},
      {"a directory", dir.path(), test_support::failure_frame(failure::open_access_denied, dir.path())},
      // The existence test meets a missing path; the create then meets it.
      {"a path through a missing folder", dir / "none/report.dat",
       test_support::failure_frame(failure::open_not_found, dir / "none/report.dat")},
      {"a name Windows does not allow", dir / "a<b>.dat",
       "\r\nrun-time error F6412: OPEN(" + dir / "a<b>.dat" + ")\r\n- file cannot be opened: Invalid argument\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(connect(c.name).err, c.err);
  }
}

// The system's codes as the causes the programs tell apart, every one the
// layer maps (most no test can make happen here: no handles left, a full
// disk, a drive not ready, a pipe's other end gone on either side); any
// other code keeps its own number.
TEST(Win32Errors, SystemCodesComeAsTheirCauses) {
  using kostrel::platform::win32::error_of;
  const struct {
    DWORD code;
    int error;
  } kCases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},        {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_DRIVE, ENOENT},         {ERROR_BAD_NETPATH, ENOENT},
      {ERROR_BAD_NET_NAME, ENOENT},          {ERROR_FILENAME_EXCED_RANGE, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},         {ERROR_SHARING_VIOLATION, EACCES},
      {ERROR_LOCK_VIOLATION, EACCES},        {ERROR_WRITE_PROTECT, EACCES},
      {ERROR_NOT_READY, EACCES},             {ERROR_FILE_EXISTS, EEXIST},
      {ERROR_ALREADY_EXISTS, EEXIST},        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_DISK_FULL, ENOSPC},             {ERROR_HANDLE_DISK_FULL, ENOSPC},
      {ERROR_INVALID_HANDLE, EBADF},         {ERROR_BROKEN_PIPE, EPIPE},
      {ERROR_NO_DATA, EPIPE},                {ERROR_PIPE_NOT_CONNECTED, EPIPE},
      {ERROR_OPERATION_ABORTED, EINTR},      {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
      {ERROR_OUTOFMEMORY, ENOMEM},           {ERROR_DIRECTORY, ENOTDIR},
      {ERROR_CANT_RESOLVE_FILENAME, ELOOP},  {ERROR_INVALID_NAME, EINVAL},
      {ERROR_INVALID_PARAMETER, EINVAL},     {ERROR_NO_UNICODE_TRANSLATION, EINVAL},
      {ERROR_CRC, 0x10000 + 23},
  };
  for (const auto& c : kCases) EXPECT_EQ(error_of(c.code), c.error) << "code " << c.code;
  // The closed pipe in the C library's words, as on Linux.
  EXPECT_STREQ(kostrel::platform::error_reason(error_of(ERROR_PIPE_NOT_CONNECTED)), "Broken pipe");
  EXPECT_STREQ(kostrel::platform::error_reason(error_of(ERROR_TOO_MANY_OPEN_FILES)), "Too many open files");
}

// A UTF-8 name as UTF-16: none for an empty name, one too long for the
// buffer, or bytes that are not UTF-8, each with its own cause.
TEST(Win32Names, WideningRefusesWithTheCause) {
  using kostrel::platform::win32::kMaxWideName;
  auto wide_name = std::make_unique<kostrel::platform::win32::wide_name>();
  const struct {
    const char* what;
    std::string name;
    int error;
  } kCases[] = {
      {"a name", "report.dat", 0},
      {"the longest name", std::string(kMaxWideName - 1, 'a'), 0},
      {"empty", "", ENOENT},
      {"one character too long", std::string(kMaxWideName, 'a'), ENAMETOOLONG},
      {"not UTF-8", "re\xffport.dat", EINVAL},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(kostrel::platform::win32::widen(c.name.c_str(), *wide_name), c.error) << c.what;
  ASSERT_EQ(kostrel::platform::win32::widen("r\xc3\xa9", *wide_name), 0);
  EXPECT_EQ(std::wstring(wide_name->text), L"r\u00e9");
}

// Held by a reader that lets others read only: the read-write try is
// refused for sharing, and read-only is granted.
TEST(Win32Files, HeldFileIsConnectedWithLessAccess) {
  test_support::scratch_dir dir;
  std::string path = dir / "shared.dat";
  std::ofstream(path) << "x";
  held_file reader(path, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(reader.held());
  kostrel::program::file_connection c;
  test_support::run_result r = test_support::capture_run([&] {
    kostrel::program::connect_file(c, path, kostrel::program::file_use::read);
    EXPECT_EQ(c.access, kostrel::platform::file_access::read_only);
    kostrel::program::close_file(c);
  });
  EXPECT_EQ(r.err, "");
}

// The read-only attribute: connected read-only, and the cut before the
// first write is a refused write (F6421); the old content stays.
TEST(Win32Files, ReadOnlyAttributeGivesAReadOnlyConnection) {
  test_support::scratch_dir dir;
  std::string path = dir / "report.dat";
  std::ofstream(path) << "old";
  ASSERT_TRUE(SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  {
    // Wine keeps the attribute in the file's mode bits, which do not stop
    // root (the end-to-end tests make such a file with chattr +i instead).
    held_file writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (writer.held()) {
      SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
      GTEST_SKIP() << "the read-only attribute does not stop this user's writes here";
    }
  }
  kostrel::program::file_connection c;
  test_support::run_result r = test_support::capture_run([&] {
    kostrel::program::connect_file(c, path, kostrel::program::file_use::write);
    EXPECT_EQ(c.access, kostrel::platform::file_access::read_only);
    kostrel::program::write_bytes(c, "new\r\n", 5);
  });
  SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.err, test_support::failure_frame_of(failure::write_access_denied,
                                                  kostrel::program::failure_kind::write, path));
  EXPECT_EQ(test_support::read_file(path), "old");
}

// One file, however it is named: its identity is the volume and the file
// index, the same through a hard link and through backslashes; another
// file has another.
TEST(Win32Files, NamesOfOneFileHaveOneIdentity) {
  test_support::scratch_dir dir;
  std::string a = dir / "a.inp", b = dir / "b.inp", other = dir / "other.inp";
  std::ofstream(a) << "a";
  std::ofstream(other) << "o";
  ASSERT_TRUE(CreateHardLinkW(wide(b).c_str(), wide(a).c_str(), nullptr));
  std::string backslashed = a;
  for (char& ch : backslashed)
    if (ch == '/') ch = '\\';
  kostrel::platform::file_status sa, sb, sc, so;
  ASSERT_EQ(kostrel::platform::calls().path_status(a.c_str(), &sa), 0);
  ASSERT_EQ(kostrel::platform::calls().path_status(b.c_str(), &sb), 0);
  ASSERT_EQ(kostrel::platform::calls().path_status(backslashed.c_str(), &sc), 0);
  ASSERT_EQ(kostrel::platform::calls().path_status(other.c_str(), &so), 0);
  EXPECT_EQ(sa.kind, kostrel::platform::file_kind::regular);
  EXPECT_EQ(sa.size, 1u);
  EXPECT_TRUE(sa.volume == sb.volume && sa.index == sb.index);
  EXPECT_TRUE(sa.volume == sc.volume && sa.index == sc.index);
  EXPECT_FALSE(sa.volume == so.volume && sa.index == so.index);
  kostrel::platform::file_status sd;
  ASSERT_EQ(kostrel::platform::calls().path_status(dir.path().c_str(), &sd), 0);
  EXPECT_EQ(sd.kind, kostrel::platform::file_kind::directory);
  EXPECT_EQ(kostrel::platform::calls().path_status((dir / "missing").c_str(), &sd), ENOENT);
}

// A UTF-8 name reaches the system as the same name in UTF-16.
TEST(Win32Files, NamesAreUtf8) {
  test_support::scratch_dir dir;
  std::string name = dir / "\xc3\xa9poque-\xe2\x82\xac.dat";  // "époque-€.dat"
  kostrel::platform::os_handle h;
  ASSERT_EQ(kostrel::platform::calls().open_file(name.c_str(), kostrel::platform::file_access::read_write,
                                                 kostrel::platform::file_disposition::create_new, &h),
            0);
  kostrel::platform::calls().close_file(h);
  EXPECT_NE(GetFileAttributesW(wide(name).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(kostrel::platform::calls().open_file(name.c_str(), kostrel::platform::file_access::read_write,
                                                 kostrel::platform::file_disposition::create_new, &h),
            EEXIST);
}

}  // namespace
