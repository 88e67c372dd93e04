#include "ProgramLauncher.h"

#include <platform/Errors.h>

BOOL StartProgram(LPCWSTR program, LPCWSTR commandLine) {
  // Process creation arrives with the device; until then nothing is
  // started and the caller, which ignores failures, goes on.
  static_cast<void>(program);
  static_cast<void>(commandLine);
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
