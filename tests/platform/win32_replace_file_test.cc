// The plot's replacement on Windows (run under Wine): a temporary file
// beside the target, moved over it; what cannot be replaced is refused
// with the old file kept and no temporary file left.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/scratch_dir.h"
#include "support/wide_names.h"

namespace {

using test_support::wide;

int replace(const std::string& name, const std::string& content) {
  return kostrel::platform::replace_file(name.c_str(), content.data(), content.size());
}

// The files by their UTF-16 names: a narrow name would be taken in the
// ANSI code page.
void write(const std::string& path, const std::string& content) {
  std::ofstream(std::filesystem::path(wide(path)), std::ios::binary) << content;
}

std::string read(const std::string& path) {
  std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using names = std::vector<std::string>;

TEST(Win32ReplaceFile, NewAndOldFilesGetTheContentAndNothingElseIsLeft) {
  test_support::scratch_dir dir;
  // A name not taken yet, and a UTF-8 one.
  for (const std::string name : {"plot.svg", "\xc3\xa9poque.svg"}) {
    EXPECT_EQ(replace(dir / name, "<svg/>\n"), 0) << name;
    EXPECT_EQ(read(dir / name), "<svg/>\n");
  }
  // Over a longer old file: the new content is the whole file.
  write(dir / "plot.svg", std::string(10000, 'x'));
  EXPECT_EQ(replace(dir / "plot.svg", "new"), 0);
  EXPECT_EQ(read(dir / "plot.svg"), "new");
  EXPECT_EQ(dir.entries(), (names{"plot.svg", "\xc3\xa9poque.svg"}));
}

// Every name the system takes is taken (the temporary name is short);
// a name of a file's stream is refused, and nothing is made.
TEST(Win32ReplaceFile, LongNamesAreTakenAndStreamNamesRefused) {
  test_support::scratch_dir dir;
  std::string longest = std::string(251, 'p') + ".svg";
  EXPECT_EQ(replace(dir / longest, "<svg/>\n"), 0);
  EXPECT_EQ(read(dir / longest), "<svg/>\n");
  EXPECT_EQ(dir.entries(), names{longest});
  for (const char* name : {"plot.svg:evil.svg", "plot.svg::$DATA"}) {
    EXPECT_TRUE(kostrel::platform::names_file_stream(name)) << name;
    EXPECT_EQ(replace(dir / name, "x"), EINVAL) << name;
  }
  EXPECT_EQ(dir.entries(), names{longest});
  for (const char* name : {"C:\\plot.svg:x", "\\\\?\\C:\\a:b.svg", "a:b.svg:c"})
    EXPECT_TRUE(kostrel::platform::names_file_stream(name)) << name;
  for (const char* name : {"C:\\plot.svg", "c:plot.svg", "\\\\?\\C:\\plot.svg", "plot.svg", "\\\\server\\share\\p.svg"})
    EXPECT_FALSE(kostrel::platform::names_file_stream(name)) << name;
}

TEST(Win32ReplaceFile, AReplacedFileKeepsItsAttributes) {
  test_support::scratch_dir dir;
  std::string path = dir / "hidden.svg";
  write(path, "old");
  ASSERT_TRUE(SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(replace(path, "new"), 0);
  EXPECT_EQ(read(path), "new");
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN)) << attributes;
  EXPECT_EQ(dir.entries(), names{"hidden.svg"});
}

// A file that cannot be replaced: the read-only attribute, a folder, a
// file another program holds without sharing its deletion (a viewer that
// has it open), a folder that does not exist.
TEST(Win32ReplaceFile, WhatCannotBeReplacedIsRefusedAndKept) {
  test_support::scratch_dir dir;
  write(dir / "locked.svg", "old");
  ASSERT_TRUE(SetFileAttributesW(wide(dir / "locked.svg").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(replace(dir / "locked.svg", "new"), EACCES);
  SetFileAttributesW(wide(dir / "locked.svg").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(read(dir / "locked.svg"), "old");

  std::filesystem::create_directory(dir / "folder.svg");
  EXPECT_EQ(replace(dir / "folder.svg", "new"), EISDIR);
  EXPECT_EQ(replace(dir / "none/plot.svg", "new"), ENOENT);

  write(dir / "open.svg", "old");
  HANDLE viewer = CreateFileW(wide(dir / "open.svg").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(replace(dir / "open.svg", "new"), EACCES);
  CloseHandle(viewer);
  EXPECT_EQ(read(dir / "open.svg"), "old");
  EXPECT_EQ(dir.entries(), (names{"folder.svg", "locked.svg", "open.svg"}));
}

// A device is written in place: the null device takes the content.
TEST(Win32ReplaceFile, TheNullDeviceIsWrittenInPlace) { EXPECT_EQ(replace("NUL", "<svg/>\n"), 0); }

// Ctrl+C while the temporary file is written: the process ends with the
// status of an interrupted console program, the old file is kept and the
// temporary file is gone. The process interrupted is this test program
// again, on a console of its own, running the disabled test below in the
// folder it is given.
constexpr wchar_t kInterruptedFolder[] = L"KOSTREL_TEST_INTERRUPTED_FOLDER";

TEST(Win32ReplaceFile, CtrlCWhileWritingLeavesTheOldFileAndNoTemporaryFile) {
  test_support::scratch_dir dir;
  write(dir / "plot.svg", "old");
  wchar_t self[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_also_run_disabled_tests "
                         L"--gtest_filter=Win32ReplaceFile.DISABLED_InterruptedWhileWriting";
  ASSERT_TRUE(SetEnvironmentVariableW(kInterruptedFolder, wide(dir.path()).c_str()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                                nullptr, &startup, &child);
  SetEnvironmentVariableW(kInterruptedFolder, nullptr);
  ASSERT_TRUE(started) << GetLastError();
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(status, 0xC000013Au);  // STATUS_CONTROL_C_EXIT
  EXPECT_EQ(read(dir / "plot.svg"), "old");
  EXPECT_EQ(dir.entries(), names{"plot.svg"});
}

// The write of the temporary file raises Ctrl+C at this program's console
// and waits for the console's handlers to end the process.
int interrupting_write(kostrel::platform::os_handle, const void*, std::size_t, std::size_t*) {
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  Sleep(INFINITE);
  return EIO;
}

TEST(Win32ReplaceFile, DISABLED_InterruptedWhileWriting) {
  wchar_t folder[MAX_PATH];
  ASSERT_NE(GetEnvironmentVariableW(kInterruptedFolder, folder, MAX_PATH), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(folder));
  kostrel::platform::calls().prepare_process();
  kostrel::platform::calls().write_file = interrupting_write;
  replace("plot.svg", "new");
  ADD_FAILURE() << "not interrupted";
}

}  // namespace
