// The names under which the outputs show a sample table's columns (the
// CSV header, the keys of JSON's "fields"), so that no two columns of an
// output are named alike.
//
// When the sample columns' names differ from each other and from the output
// columns' names (epoch, g00 ... h22, e_g00 ... e_h22), each column keeps
// its name. Otherwise every sample column is named with its place among
// them: "_1" after the first one's name, "_2" after the second's, and so
// on. Names are compared as the outputs' readers see them: bytes that are
// not UTF-8 count as U+FFFD, so "t\xff" and "t\xfe" are alike.
//   sample,site          ->  sample,site
//   id,id,epoch,id_2     ->  id_1,id_2,epoch_3,id_2_4
// A name ends in "_" and the place's digits alone, so no two numbered names
// are alike, and none is an output column's name. Whether two names are
// alike is decided by 64-bit hashes of them (so that a table of millions of
// columns takes no more memory than it does): two names that differ but
// share a hash (odds of about 2^-64 for each pair) only make the names
// numbered, never alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "series/packed_fields.h"

namespace kostrel::series {

// The output names of a sample table's columns, in their order:
//   for (const std::string& name : field_names(samples.names)) ...
class field_names {
 public:
  explicit field_names(const packed_fields& names);

  bool numbered() const { return numbered_; }

  class iterator {
   public:
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(packed_fields::iterator at, bool numbered) : at_(at), numbered_(numbered) {}
    std::string operator*() const {
      std::string s(*at_);
      if (numbered_) (s += '_') += std::to_string(place_ + 1);
      return s;
    }
    iterator& operator++() {
      ++at_;
      ++place_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    packed_fields::iterator at_;
    std::size_t place_ = 0;
    bool numbered_ = false;
  };
  iterator begin() const { return iterator(names_->all().begin(), numbered_); }
  iterator end() const { return iterator(names_->all().end(), numbered_); }

 private:
  const packed_fields* names_;
  bool numbered_ = false;
};

}  // namespace kostrel::series
