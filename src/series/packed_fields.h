// Fields in a run, each after its length (one byte for a field of up to
// 127 bytes): a sample table's header and rows, kept in about the size of
// their text.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace kostrel::series {

// Fields in a run, each after its length: a field is a string_view into the
// run, and the fields of a row are a range to go through in order.
class packed_fields {
 public:
  class iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(const char* at) : at_(at) {}
    std::string_view operator*() const;
    iterator& operator++();
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator&) const = default;

   private:
    const char* at_ = nullptr;
  };

  // A run of fields from `first`, `count` of them.
  class range {
   public:
    range(iterator first, iterator last, std::size_t count) : first_(first), last_(last), count_(count) {}
    iterator begin() const { return first_; }
    iterator end() const { return last_; }
    std::size_t size() const { return count_; }

   private:
    iterator first_, last_;
    std::size_t count_;
  };

  void append(std::string_view field);
  std::size_t size() const { return count_; }    // fields
  std::size_t bytes() const { return run_.size(); }
  void truncate(std::size_t bytes, std::size_t count);  // back to an earlier bytes() and size()
  // The `count` fields between two earlier bytes().
  range between(std::size_t first, std::size_t last, std::size_t count) const {
    return range(iterator(run_.data() + first), iterator(run_.data() + last), count);
  }
  range all() const { return between(0, run_.size(), count_); }
  bool operator==(const packed_fields&) const = default;

 private:
  std::string run_;
  std::size_t count_ = 0;
};

}  // namespace kostrel::series
