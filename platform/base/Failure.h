#pragma once
// How a call that answers BOOL fails: the reason for GetLastError, and FALSE.

#include "platform/Errors.h"

namespace platform {

inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace platform
