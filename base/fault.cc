// The classic error number for each errno the door's file and device calls
// meet, so that the report and the log speak the door's numbering whatever
// the host reported.
#include "base/fault.h"

#include <cerrno>

namespace tarvo {

int16_t FaultNumberForErrno(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case ENAMETOOLONG:
      return kBadFileName;
    case EISDIR:
      return kPathFileAccessError;
    case EEXIST:
      return kFileAlreadyExists;
    case ENOMEM:
      return kOutOfMemory;
    case EBADF:
      return kBadFileNumber;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    default:
      return kDeviceIoError;
  }
}

}  // namespace tarvo
