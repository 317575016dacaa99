// The names under which the outputs show a sample table's columns (the
// CSV header, the keys of JSON's "fields"), so that no two columns of an
// output are named alike.
//
// Each column keeps its name, unless that name is an output column's
// (epoch, g00 ... h22, e_g00 ... e_h22) or the output name of a column
// before it; then it gets "_2", or "_3", and so on, the first suffix that
// makes it unlike all of those. Names are compared as the outputs' readers
// see them: bytes that are not UTF-8 count as U+FFFD, so "t\xff" and
// "t\xfe" are alike.
//   id,id,epoch,id_2  ->  id,id_2,epoch_2,id_2_2
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kostrel::series {

std::vector<std::string> output_field_names(std::span<const std::string> names);

}  // namespace kostrel::series
