// The failure for a system error: one map for refused opens and one for
// refused writes, used by the file connections and by the console alike.
//
//   open_failure_for(EACCES)  -> open_access_denied   (F6414)
//   open_failure_for(ELOOP)   -> open_not_found       (F6416)
//   open_failure_for(EINVAL)  -> open_other           (F6412, with the system's reason)
//   write_failure_for(ENOSPC) -> write_disk_full      (F6422)
//   write_failure_for(EIO)    -> write_failed         (F6423, with the system's reason)
#pragma once

#include "core/failure.h"

namespace kostrel::core {

// The open number for the error (a <cerrno> number, as the platform layer
// gives it on every system) of a refused open or existence test.
failure open_failure_for(int error);

// The write number for the error of a refused write, cut or close.
failure write_failure_for(int error);

}  // namespace kostrel::core
