#pragma once
// CreateProcess's work without the handles, for the platform's own callers
// (ShellExecuteEx, the shell, the hub's launcher).

#include <memory>

#include "base/Result.h"
#include "kernel/ProcessObject.h"
#include "kernel/ProgramCommand.h"
#include "kernel/ProgramSpawn.h"
#include "platform/Types.h"

namespace platform {

// The device path of a program as CreateProcess takes it: a name without a
// folder ("peghelp") is a program in \Windows, ".exe" added when it has no
// extension; a path is itself.
std::u16string ProgramPathOf(std::u16string_view name);

// Starts applicationName with commandLine, or, with no application name,
// the program the command line begins with. Errors as CreateProcess's.
Result<std::shared_ptr<ProcessObject>> StartProcess(LPCWSTR applicationName, LPCWSTR commandLine);

}  // namespace platform
