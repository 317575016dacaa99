#include "core/system_error_map.h"

#include <cerrno>

namespace kostrel::core {

failure open_failure_for(int error) {
  switch (error) {
    // A directory is refused like a file without access.
    case EACCES: case EPERM: case EROFS: case EISDIR: case EBUSY: case ETXTBSY:
      return failure::open_access_denied;
    case EEXIST:
      return failure::open_file_exists;
    // No such file, or a path that cannot lead to one.
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP:
      return failure::open_not_found;
    case EMFILE: case ENFILE:
      return failure::open_too_many_files;
    default:
      return failure::open_other;
  }
}

failure write_failure_for(int error) {
  switch (error) {
    // EBADF: a descriptor not open for writing.
    case EACCES: case EPERM: case EBADF: case EROFS: case ETXTBSY:
      return failure::write_access_denied;
    case ENOSPC:
#ifdef EDQUOT  // not every system has disk quotas
    case EDQUOT:
#endif
      return failure::write_disk_full;
    default:
      return failure::write_failed;
  }
}

}  // namespace kostrel::core
