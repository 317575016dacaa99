// The switch between the ways of computing a block's errors: at build time
// whether the x87 path exists, at run time whether the unit passes its
// check (once, at first use).
#include "core/block_errors.h"

#include "core/portable_block_errors.h"
#include "core/x87_block_errors.h"

namespace kostrel::core {

#if KOSTREL_X87_PATH
namespace {
bool x87_in_use() {
  static const bool exact = x87_unit_is_exact();
  return exact;
}
}  // namespace
#endif

void block_errors(const fast_rows& rows, double* egh, math_status* status, series_path path) {
#if KOSTREL_X87_PATH
  if (path == series_path::fastest && x87_in_use()) return x87_block_errors(rows, egh, status);
#endif
  (void)path;
  portable_block_errors(rows, egh, status);
}

}  // namespace kostrel::core
