#pragma once
// How a call that answers BOOL fails: the reason for GetLastError, and FALSE.

#include "base/Result.h"
#include "platform/Errors.h"

namespace platform {

inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

inline BOOL Fail(const Error& error) { return Fail(error.code); }

}  // namespace platform
