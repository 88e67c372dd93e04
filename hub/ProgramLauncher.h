#pragma once
// How the hub starts the help viewer and the settings page: one function,
// fire-and-forget, so that the pane does not depend on how programs are
// started.

#include <platform/Types.h>

// Starts program (a device path or a program name the device knows) with
// commandLine. FALSE when it could not be started.
using ProgramLauncher = BOOL (*)(LPCWSTR program, LPCWSTR commandLine);

// The platform's way of starting a program. The platform has no process
// creation yet, so this refuses with ERROR_NOT_SUPPORTED until it does.
BOOL StartProgram(LPCWSTR program, LPCWSTR commandLine);
