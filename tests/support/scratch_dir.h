// Test support: a fresh temporary directory, removed with everything in it
// at the end; and a scope that makes a directory the working directory.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

class scratch_dir {
 public:
  // A new directory of a random name in the system's temporary directory
  // ($TMPDIR, /tmp); created, so that no other test can have it.
  scratch_dir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = ".";
    static std::mt19937_64 random(std::random_device{}() ^
                                  static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path p = base / ("kostrel-test-" + std::to_string(random() % 100000000000ull));
      if (std::filesystem::create_directory(p, ec)) {
        path_ = p.generic_string();
        return;
      }
    }
    ADD_FAILURE() << "no scratch directory in " << base << ": " << ec.message();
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
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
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
  scratch_workdir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
  ~scratch_workdir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    if (ec) ADD_FAILURE() << "back to " << old_ << ": " << ec.message();
  }
  const scratch_dir& dir() const { return dir_; }

 private:
  scratch_dir dir_;
  std::filesystem::path old_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace test_support
