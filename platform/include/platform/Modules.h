#pragma once
// Modules: the running program and the libraries it loads.

#include "platform/Errors.h"
#include "platform/Types.h"

// The device path of a module. For a null module, the running program:
// its device path when its executable lies under the device root or a card;
// else $VOLTORA_PROGRAM_PATH, which the device sets for the programs it
// starts; else \Windows\<executable name>. Returns the length copied
// without the terminator; when the path does not fit, copies capacity - 1
// characters and the terminator, returns capacity and sets
// ERROR_INSUFFICIENT_BUFFER. Other modules: 0 with ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD capacity);
