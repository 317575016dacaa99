/*
 * Hands the whole content to textio::replace_file in one call and throws its nonzero error code as
 * a run_failure.
 */
#include "output_file.h"

#include "platform/platform.h"
#include "series_errors.h"

namespace series {

void replace_file(const std::string& path, std::string_view content) {
  if (int err = textio::replace_file(path.c_str(), content.data(), content.size()); err != 0)
    throw run_failure(outside_name{path}, ": ", textio::error_reason(err));
}

}  // namespace series
