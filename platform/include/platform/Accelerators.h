#pragma once
// Keyboard accelerators: a module's accelerator table (RT_ACCELERATOR)
// loaded as a handle, and the message-loop call that turns a matching key
// into a WM_COMMAND for a window.

#include "platform/Types.h"
#include "platform/WindowTypes.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

// Loads table name of instance (null: the program). Null with
// ERROR_RESOURCE_NAME_NOT_FOUND when there is no such table and
// ERROR_INVALID_DATA when it is malformed. The table lives until
// DestroyAcceleratorTable or the end of the process.
HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR name);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not a live table.
BOOL DestroyAcceleratorTable(HACCEL table);

// When msg is a key-down (WM_KEYDOWN, WM_SYSKEYDOWN) of a virtual-key entry
// with exactly the entry's Ctrl, Shift and Alt state, or a WM_CHAR of a
// character entry (with the entry's Alt state), sends window WM_COMMAND
// with the entry's command in the low word and 1 in the high word, and
// returns 1; the caller then does not dispatch msg. Otherwise 0. The state
// of the modifier keys is the thread's as of msg (GetKeyState).
int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg);
