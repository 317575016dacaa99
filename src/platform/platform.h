// The thin layer between the programs and the operating system, in terms
// that are the same on every system: files by name (UTF-8), handles, the
// three standard channels, and errors as <cerrno> numbers.
//
// Every system call goes through `calls()`, a table of plain function
// pointers that starts out holding this system's calls (posix.cc or
// win32.cc; one of them is built). A test can swap one entry to make a fault
// happen that cannot be made real (an I/O error from a disk, say), and put
// the original back afterwards.
//
// Errors: each call that can fail returns 0 or an error number
// (standard_handle, plug_closed_standard_channels, prepare_process,
// typed_line_end and exit_process cannot fail). The causes the programs
// tell apart come as their <cerrno> value on every system (ENOENT, EACCES,
// EEXIST, EISDIR, EMFILE, ENOSPC, EBADF, EPIPE, EINTR, ...); any other
// cause comes as a number of the system's own that `error_reason` explains.
//
// `exit_process` ends the process; it never returns in the program. A test
// may replace it with a function that throws, to observe a failure report in
// the same process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kostrel::platform {

// An open file or standard channel: a descriptor or a handle, as the
// system has them.
using os_handle = std::intptr_t;
inline constexpr os_handle kNoHandle = -1;

enum class std_channel : unsigned char { input, output, error };

enum class file_kind : unsigned char { regular, directory, fifo, character_device, other };

// What the system says of a file. Two names or handles are the same file
// when `volume` and `index` are both equal.
struct file_status {
  file_kind kind = file_kind::other;
  std::uint64_t size = 0;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

enum class file_access : unsigned char { read_write, read_only, write_only };

// open_existing: the file must exist. create_new: a new empty file, refused
// (EEXIST) when the name is taken by then. open_existing_without_waiting:
// as open_existing, but the open and the reads never wait on POSIX: a FIFO
// that has no writer opens at once, and a read of a pipe, FIFO or terminal
// that has no bytes yet fails with EAGAIN (wait_readable waits for them).
// On Windows it is open_existing (its reads wait).
enum class file_disposition : unsigned char { open_existing, create_new, open_existing_without_waiting };

struct call_table {
  // The file a name leads to, links followed. ENOENT: nothing is there.
  int (*path_status)(const char* name, file_status* out);
  // Opens with full sharing: other processes may read and write the file
  // meanwhile. The handle is not inherited by child processes and never
  // makes a terminal the controlling one. A directory may open (to read
  // its status): callers that want a file check the kind.
  int (*open_file)(const char* name, file_access access, file_disposition disposition, os_handle* out);
  int (*handle_status)(os_handle h, file_status* out);
  // One read of at most n bytes; *got is 0 at the end of the input.
  int (*read_file)(os_handle h, void* buf, std::size_t n, std::size_t* got);
  // Waits at most `milliseconds` until a read of `h` would not wait (bytes
  // have come, the end, a fault; on POSIX also a FIFO's first writer
  // arriving with bytes or leaving): *ready says whether it came. EINTR: a
  // signal came first. Windows cannot tell for its handles: *ready is true
  // at once, and the read that follows waits.
  int (*wait_readable)(os_handle h, unsigned milliseconds, bool* ready);
  // One write of at most n bytes; *done may be short.
  int (*write_file)(os_handle h, const void* buf, std::size_t n, std::size_t* done);
  // Cuts the file at `length` bytes.
  int (*cut_file)(os_handle h, std::uint64_t length);
  int (*close_file)(os_handle h);
  os_handle (*standard_handle)(std_channel channel);
  // Binds a standard channel that is closed to the null device, so that a
  // file opened later cannot take its place and receive console bytes.
  void (*plug_closed_standard_channels)();
  // Before a program's first step: a write to a pipe without a reader, or
  // beyond the process's file-size limit, is a refused write, not the end
  // of the process; no failure is ever shown in a dialog box; a console
  // interrupt (Ctrl+C) ends the process at once with the system's status
  // for it (SIGINT's; STATUS_CONTROL_C_EXIT on Windows). Prints nothing.
  void (*prepare_process)();
  // How lines typed at a terminal or console reach a read of `h`: 0 when
  // `h` is neither (its bytes come as they are), else the bytes of the line
  // end that the user's Enter gives (1: LF, 2: CR LF).
  std::size_t (*typed_line_end)(os_handle h);
  // After a read that took only the start of a typed line: drops the rest
  // of that line, to its line end, and whatever else was typed at the
  // terminal or console `h` and not yet read.
  int (*discard_typed_input)(os_handle h);
  void (*exit_process)(int status);
};

// The table in use; tests may change its entries.
call_table& calls();

// This system's calls, for putting an entry back.
const call_table& system_calls();

// The system's reason for an error number of the calls above, as text.
const char* error_reason(int error);

// The processors this process may run on: its affinity mask where the
// system has one (a container or `taskset` narrows it), else the machine's;
// at least 1.
std::size_t usable_processors();

// The command line's arguments as UTF-8, argv[0] first: those given to
// main where the system passes them so (POSIX), else the system's own
// command line converted (Windows: UTF-16).
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Writes all n bytes to h, retrying short writes and EINTR. Returns 0, or
// the error of the write that failed (EIO for a write that makes no
// progress).
int write_all(os_handle h, const void* buf, std::size_t n);

// One read, retried while it is interrupted (EINTR).
int read_some(os_handle h, void* buf, std::size_t n, std::size_t* got);

// Opens a file that is not a directory (EISDIR: some systems open one
// read-only), retrying while the open is interrupted (EINTR).
int open_not_directory(const char* name, file_access access, file_disposition disposition, os_handle* out);

// Opens a file to read: read-only, existing, and not a directory.
int open_to_read(const char* name, os_handle* out);

// The same, opened without waiting (file_disposition::open_existing_without_waiting).
int open_to_read_without_waiting(const char* name, os_handle* out);

// Gives the file that `name` finally names (links followed) the n bytes at
// `data` as its whole content. A file on disk, or a name not taken yet,
// gets them through a temporary file in that file's own folder, moved
// over it at the end: links stay links, a failed write or one cut short
// by the user (a signal; Ctrl+C) leaves the old file as it was and no
// temporary file, and a replaced file keeps its mode or attributes. A
// file the user may not write is refused (EACCES). Anything else (a
// terminal or console, a pipe, a device) is written in place. Every name
// the system takes for a file is taken: the temporary name is short
// (".kostrel-" and a few characters) whatever the file's name. A name of a
// file's stream (Windows: a colon after the drive, "plot.svg:x.svg", an
// NTFS alternate data stream) is refused (EINVAL). Returns 0 or the error.
int replace_file(const char* name, const void* data, std::size_t n);

// The same replacement with the content written piece by piece: open()
// makes the temporary file (or opens a terminal, pipe or device in place),
// write() adds to it, commit() moves it over the file. Until commit()
// succeeds the file stays as it was: a failed write, a replacement
// destroyed uncommitted (an exception) and the signals above remove the
// temporary file. One replacement at a time in a process. Each returns 0
// or the error.
class file_replacement {
 public:
  file_replacement();
  ~file_replacement();
  file_replacement(const file_replacement&) = delete;
  file_replacement& operator=(const file_replacement&) = delete;
  int open(const char* name);
  // Whether open() made a temporary file (rather than opening the name in
  // place), so that nothing written reaches the name before commit().
  bool through_temporary() const;
  int write(const void* data, std::size_t n);
  int commit();

  struct state;

 private:
  std::unique_ptr<state> state_;
};

// Whether `name` names a stream of a file rather than a file: on Windows
// a colon after the drive ("C:" or "\\?\C:"); never elsewhere.
bool names_file_stream(const char* name);

}  // namespace kostrel::platform
