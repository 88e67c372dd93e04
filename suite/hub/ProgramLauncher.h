#pragma once
// How the hub starts the help viewer and the settings page: one function,
// fire-and-forget, so that the pane does not depend on how programs are
// started and the tests can record the calls instead.

#include <platform/Types.h>

// Starts program (a device path, or a program name in \Windows such as
// "peghelp") with commandLine. FALSE, with the last error, when it could
// not be started.
using ProgramLauncher = BOOL (*)(LPCWSTR program, LPCWSTR commandLine);

// The platform's way of starting a program: CreateProcess, whose handles
// are closed at once since the hub never waits for what it starts.
BOOL StartProgram(LPCWSTR program, LPCWSTR commandLine);
