#pragma once
// The shell wishes of each window (full screen, Done button, input panel),
// kept per process until the shell program reads them. Entries of windows
// that are gone are dropped as new ones come.

#include <functional>

#include "platform/ShellHelpers.h"

namespace platform {

struct ShellWindowRecord {
  ShellWindowState state;
  HWND doneButton = nullptr;  // the stand-in button window
  LONG previousProcedure = 0;  // the dialog's procedure before the Done button's
};

// Changes a window's record under the lock and returns a copy.
ShellWindowRecord UpdateShellWindow(HWND window, const std::function<void(ShellWindowRecord&)>& change);
ShellWindowRecord ShellWindowRecordOf(HWND window);

}  // namespace platform
