// Test support: one file held in memory, reached through the platform's
// call table, so that code that opens and reads a file by name (the
// program's file connection) runs without the system: no disk, no system
// calls for the file, the same calls in the same order as for a real one.
//
//   test_support::memory_file input("input.txt", bytes);
//   ... connect_file(c, "input.txt", file_use::read) ...
//   input.offset()  // how far the reads went
//
// Names other than the file's are not found (ENOENT). The table's entries
// are put back when the memory_file goes.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace test_support {

class memory_file {
 public:
  memory_file(std::string name, std::string bytes) {
    g_file = this;
    name_ = std::move(name);
    bytes_ = std::move(bytes);
    saved_ = kostrel::platform::calls();
    kostrel::platform::call_table& t = kostrel::platform::calls();
    t.path_status = path_status;
    t.open_file = open_file;
    t.handle_status = handle_status;
    t.read_file = read_file;
    t.close_file = close_file;
  }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;
  ~memory_file() {
    kostrel::platform::call_table& t = kostrel::platform::calls();
    t.path_status = saved_.path_status;
    t.open_file = saved_.open_file;
    t.handle_status = saved_.handle_status;
    t.read_file = saved_.read_file;
    t.close_file = saved_.close_file;
    g_file = nullptr;
  }

  // The read position of the open file, or of the last one closed.
  std::size_t offset() const { return offset_; }

 private:
  static constexpr kostrel::platform::os_handle kHandle = 0x6b6f;

  static kostrel::platform::file_status status() {
    kostrel::platform::file_status st;
    st.kind = kostrel::platform::file_kind::regular;
    st.size = g_file->bytes_.size();
    st.volume = 1;
    st.index = 1;
    return st;
  }
  static int path_status(const char* name, kostrel::platform::file_status* out) {
    if (g_file->name_ != name) return ENOENT;
    *out = status();
    return 0;
  }
  static int open_file(const char* name, kostrel::platform::file_access, kostrel::platform::file_disposition,
                       kostrel::platform::os_handle* out) {
    if (g_file->name_ != name) return ENOENT;
    g_file->offset_ = 0;
    *out = kHandle;
    return 0;
  }
  static int handle_status(kostrel::platform::os_handle h, kostrel::platform::file_status* out) {
    if (h != kHandle) return g_file->saved_.handle_status(h, out);
    *out = status();
    return 0;
  }
  static int read_file(kostrel::platform::os_handle h, void* buf, std::size_t n, std::size_t* got) {
    if (h != kHandle) return g_file->saved_.read_file(h, buf, n, got);
    std::size_t left = g_file->bytes_.size() - g_file->offset_;
    *got = n < left ? n : left;
    std::memcpy(buf, g_file->bytes_.data() + g_file->offset_, *got);
    g_file->offset_ += *got;
    return 0;
  }
  static int close_file(kostrel::platform::os_handle h) {
    return h == kHandle ? 0 : g_file->saved_.close_file(h);
  }

  static inline memory_file* g_file = nullptr;
  std::string name_;
  std::string bytes_;
  std::size_t offset_ = 0;
  kostrel::platform::call_table saved_{};
};

}  // namespace test_support
