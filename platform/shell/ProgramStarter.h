#pragma once
// Starts the program a command line names, for the Start menu and the
// hardware buttons. The device path goes through HostPathOf, so nothing
// outside the device root is ever run, and the program gets an argument
// vector, never a host shell: its one argument is the rest of the command
// line, as the device's own launcher passes it. The new process inherits
// the shell's environment and so finds the device.

#include <string_view>

#include "base/Result.h"

namespace platform::shell {

// The process id of the program started. Errors: ERROR_INVALID_PARAMETER
// (an empty or malformed line), those of HostPathOf, ERROR_ACCESS_DENIED
// (the file cannot be run).
Result<int> StartProgram(std::u16string_view commandLine);

}  // namespace platform::shell
