#pragma once
// Starts the program a command line names, for the Start menu and the
// hardware buttons, through the platform's process creation: under the
// device the device starts it (so it is in the device's process table),
// alone the shell does. The path never leads outside the device root and
// the program gets its arguments whole, never through a host shell.

#include <string_view>

#include "base/Result.h"

namespace platform::shell {

// The process id of the program started. Errors: ERROR_INVALID_PARAMETER
// (an empty or malformed line) and CreateProcess's.
Result<int> StartProgram(std::u16string_view commandLine);

}  // namespace platform::shell
