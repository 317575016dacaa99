// The rules of input texts (a byte order mark, UTF-16, Ctrl+Z) are the
// library's, kostrel/input_text.h, which its tables are read by too: the
// series' lists and sample tables take them from there.
#pragma once

#include "kostrel/input_text.h"

namespace kostrel::series {

using kostrel::decoded_text;
using kostrel::input_text;

}  // namespace kostrel::series
