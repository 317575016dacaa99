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

#include "series/sample_table.h"

namespace kostrel::series {

class field_names {
 public:
  explicit field_names(const packed_fields& names);

  bool numbered() const { return numbered_; }
  // The output name of the sample column at `place` (from 0), named `name`.
  std::string shown(std::size_t place, std::string_view name) const {
    std::string s(name);
    if (numbered_) (s += '_') += std::to_string(place + 1);
    return s;
  }

 private:
  bool numbered_ = false;
};

}  // namespace kostrel::series
