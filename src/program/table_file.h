// The program's table file: "SCH_coeff_J-41.inp" in the working directory.
#pragma once

#include "core/coef_table.h"

namespace kostrel::program {

// Connects the table file, reads its 7620 numbers in row order into
// `table` in one free-form read, closes it. A missing, short or malformed
// file ends the run; null values and a slash leave entries as they were.
void load_coef_table(core::coef_table& table);

}  // namespace kostrel::program
