/*
 * Maps host errno values to the platform's error codes through a fixed table and falls back to a
 * code the caller chooses. HostError builds an Error carrying that code together with the host's
 * strerror text.
 */
#include "files/HostError.h"

#include <cerrno>
#include <cstring>

#include "platform/Files.h"

namespace platform {

DWORD ErrorCodeOfErrno(int error, DWORD fallback) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // A directory or a link met where a file was expected is reported as access denied, not as a
    // missing path.
    case EISDIR:
    case ELOOP:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    // A busy file or a running executable counts as a sharing violation.
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    default:
      return fallback;
  }
}

Error HostError(int error, const std::string& what, DWORD fallback) {
  return MakeError(ErrorCodeOfErrno(error, fallback), what + ": " + std::strerror(error));
}

}  // namespace platform
