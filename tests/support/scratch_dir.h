// Test support: a fresh temporary directory, removed with everything in it
// at the end; and a scope that makes a directory the working directory.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

class scratch_dir {
 public:
  scratch_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kostrel-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    path_ = buf.data();
  }
  ~scratch_dir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The names of the entries, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// The program's files are named relative to the working directory; this
// makes a scratch directory the working directory while it lives.
class scratch_workdir {
 public:
  scratch_workdir() {
    if (getcwd(old_, sizeof old_) == nullptr) ADD_FAILURE() << "getcwd: " << std::strerror(errno);
    if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "chdir: " << std::strerror(errno);
  }
  ~scratch_workdir() {
    if (chdir(old_) != 0) ADD_FAILURE() << "chdir back: " << std::strerror(errno);
  }
  const scratch_dir& dir() const { return dir_; }

 private:
  scratch_dir dir_;
  char old_[4096] = {};
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
