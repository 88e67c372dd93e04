#pragma once
// Kernel handles: files, find searches and, later, events, processes and
// threads share one handle space per process.

#include "platform/Errors.h"
#include "platform/Types.h"

// Closes any kernel handle; the object it names is released when no other
// handle names it. FALSE with ERROR_INVALID_HANDLE for a handle that is not
// open (including one already closed).
BOOL CloseHandle(HANDLE handle);
