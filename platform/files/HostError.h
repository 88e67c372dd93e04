#pragma once
// The platform error code a host errno stands for, and an Error naming it.

#include <string>

#include "base/Failure.h"
#include "base/Result.h"

namespace platform {

// fallback is used for errnos without a closer code (EIO on a read is a
// read fault, on a write a write fault).
DWORD ErrorCodeOfErrno(int error, DWORD fallback);

// Fails a BOOL call with the error a host errno stands for.
inline BOOL FailWithErrno(int error, DWORD fallback = ERROR_ACCESS_DENIED) {
  return Fail(ErrorCodeOfErrno(error, fallback));
}

// An Error with the code for error and the message "what: <strerror>".
Error HostError(int error, const std::string& what, DWORD fallback = ERROR_ACCESS_DENIED);

}  // namespace platform
