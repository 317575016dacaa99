#include "program/file_connection.h"

#include <cerrno>
#include <cstring>
#include <span>

#include "platform/platform.h"
#include "program/run_failure.h"
#include "core/system_error_map.h"

namespace kostrel::program {
namespace {

// ---- The register of open connections --------------------------------------

// Connections still open; the run has at most two.
constexpr std::size_t kMaxConnections = 4;
file_connection* g_open[kMaxConnections] = {};

void register_connection(file_connection& c) {
  for (file_connection*& slot : g_open) {
    if (slot == nullptr) {
      slot = &c;
      return;
    }
  }
}

void unregister_connection(file_connection& c) {
  for (file_connection*& slot : g_open) {
    if (slot == &c) slot = nullptr;
  }
}

// ---- Connecting -------------------------------------------------------------

// At most kMaxName characters of `name`, without leading and trailing
// blanks, as a C string in `out`; returns its length.
std::size_t trim_name(std::string_view name, char (&out)[file_connection::kMaxName + 1]) {
  if (name.size() > file_connection::kMaxName) name = name.substr(0, file_connection::kMaxName);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::memcpy(out, name.data(), name.size());
  out[name.size()] = '\0';
  return name.size();
}

[[noreturn]] void fail_open(const file_connection& c, int error) {
  core::failure f = core::open_failure_for(error);
  fail_run(failure_kind::open, f, c.name_view(),
           f == core::failure::open_other ? platform::error_reason(error) : "");
}

// The existence test. Only ENOENT means the name is free to be created (a
// dangling link is then met by the create-new open). Any other failure, a
// symlink loop say, would only meet a taken name at the create-new open and
// be reported as such: it is reported for its own cause.
bool file_exists(const file_connection& c, platform::file_status& st) {
  int error = platform::calls().path_status(c.name, &st);
  if (error == 0) return true;
  if (error == ENOENT) return false;
  fail_open(c, error);
}

// Writing the report through a name that leads to the table would cut the
// table before a line of it is read. `st` is the existing file of the name.
void refuse_same_file(const file_connection& c, const platform::file_status& st, std::string_view other) {
  char other_name[file_connection::kMaxName + 1];
  trim_name(other, other_name);
  platform::file_status other_st;
  if (platform::calls().path_status(other_name, &other_st) != 0) return;  // no file there: nothing to spoil
  if (other_st.volume == st.volume && other_st.index == st.index)
    fail_run(failure_kind::open, core::failure::open_access_denied, c.name_view());
}

constexpr platform::file_access kRegularOrder[] = {
    platform::file_access::read_write, platform::file_access::read_only, platform::file_access::write_only};
constexpr platform::file_access kFifoRead[] = {platform::file_access::read_only};
constexpr platform::file_access kFifoWrite[] = {platform::file_access::write_only};

// The accesses to try, in order. A FIFO opened read-write would make the
// program the peer of its own pipe: a table never ending, a report read by
// nobody. It gets the one direction of its use; the open then waits for the
// other end, as a FIFO does.
std::span<const platform::file_access> access_order(bool fifo, file_use use) {
  if (!fifo) return kRegularOrder;
  if (use == file_use::read) return kFifoRead;
  return kFifoWrite;
}

// One open try. A directory is refused (EISDIR) like a file without access.
platform::os_handle try_open(const char* name, platform::file_access access,
                             platform::file_disposition disposition, int& error) {
  platform::os_handle h = platform::kNoHandle;
  error = platform::open_not_directory(name, access, disposition, &h);
  return error == 0 ? h : platform::kNoHandle;
}

// ---- Writing ----------------------------------------------------------------

[[noreturn]] void fail_write(const file_connection& c, failure_kind kind, int error) {
  core::failure f = core::write_failure_for(error);
  fail_run(kind, f, c.name_view(), f == core::failure::write_failed ? platform::error_reason(error) : "");
}

// Hands the buffer to the platform in one write (retrying what a short
// write left) at the end of what was written so far.
void flush_buffer(file_connection& c, failure_kind kind) {
  if (c.fill == 0) return;
  std::size_t n = c.fill;
  c.fill = 0;
  int error = platform::write_all(c.handle, c.buffer, n);
  if (error != 0) fail_write(c, kind, error);
}

// The first write on a connection cuts the file at the write position
// (always byte 0 here), so an old, longer file keeps none of its bytes.
void start_writing(file_connection& c) {
  platform::file_status st;
  if (platform::calls().handle_status(c.handle, &st) == 0 && st.size > 0) {
    if (int error = platform::calls().cut_file(c.handle, 0); error != 0) {
      // A connection granted only read access refuses the cut for lack of
      // access, whatever cause the system gives (an invalid argument, say).
      if (c.access == platform::file_access::read_only)
        fail_run(failure_kind::write, core::failure::write_access_denied, c.name_view());
      fail_write(c, failure_kind::write, error);
    }
  }
  c.writing = true;
}

}  // namespace

void connect_file(file_connection& c, std::string_view name, file_use use,
                  std::string_view distinct_from) {
  c.name_length = trim_name(name, c.name);
  platform::file_status st;
  bool exists = file_exists(c, st);
  if (exists && !distinct_from.empty()) refuse_same_file(c, st, distinct_from);
  platform::file_disposition disposition =
      exists ? platform::file_disposition::open_existing : platform::file_disposition::create_new;
  int error = 0;
  for (platform::file_access access : access_order(exists && st.kind == platform::file_kind::fifo, use)) {
    platform::os_handle h = try_open(c.name, access, disposition, error);
    if (h != platform::kNoHandle) {
      c.handle = h;
      c.access = access;
      c.connected = true;
      c.writing = !exists;
      c.fill = 0;
      register_connection(c);
      return;
    }
  }
  fail_open(c, error);
}

void write_bytes(file_connection& c, const char* bytes, std::size_t n) {
  if (!c.writing) start_writing(c);
  while (n > 0) {
    if (c.fill == file_connection::kBufferSize) flush_buffer(c, failure_kind::write);
    std::size_t room = file_connection::kBufferSize - c.fill;
    std::size_t take = n < room ? n : room;
    std::memcpy(c.buffer + c.fill, bytes, take);
    c.fill += take;
    bytes += take;
    n -= take;
  }
}

std::size_t read_block(file_connection& c, char* out, std::size_t capacity) {
  if (capacity > file_connection::kBufferSize) capacity = file_connection::kBufferSize;
  std::size_t got = 0;
  int error = platform::read_some(c.handle, out, capacity, &got);
  if (error != 0)
    fail_run(failure_kind::read, core::failure::read_failed, c.name_view(), platform::error_reason(error));
  return got;
}

void close_file(file_connection& c) {
  if (!c.connected) return;
  // The connection is gone whatever the close meets, so a refused write
  // here is reported once and never tried again by the end of the run.
  c.connected = false;
  unregister_connection(c);
  flush_buffer(c, failure_kind::close);
  platform::os_handle h = c.handle;
  c.handle = platform::kNoHandle;
  // A network file system may report the failure of written data only
  // here (EIO): the report would be lost, so it is reported.
  if (int error = platform::calls().close_file(h); error != 0) fail_write(c, failure_kind::close, error);
}

void close_all_connections() {
  for (file_connection*& c : g_open) {
    if (c != nullptr) close_file(*c);  // unregisters it
  }
}

void forget_open_connections() {
  for (file_connection*& c : g_open) c = nullptr;
}

}  // namespace kostrel::program
