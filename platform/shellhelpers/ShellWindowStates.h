#pragma once
// The shell wishes of each window (full screen, Done button, input panel),
// kept per process until the shell program reads them. Entries of windows
// that are gone are dropped as new ones come.

#include <functional>

#include "platform/ShellHelpers.h"

namespace platform {

struct ShellWindowRecord {
  ShellWindowState state;
  HWND doneButton = nullptr;   // the stand-in button window
  LONG previousProcedure = 0;  // the dialog's procedure before the Done button's
};

// The registered message SHFullScreen posts to the shell's title bar (class
// "ShellTitleBar", in whatever process the shell runs): wParam the SHFS_
// flags, lParam the window's handle number. The bar keeps each window's
// wishes and applies those of the window in front.
inline constexpr const char16_t* kFullScreenMessageName = u"VoltoraShellFullScreen";
inline constexpr const char16_t* kTitleBarClassName = u"ShellTitleBar";

// Changes a window's record under the lock and returns a copy.
ShellWindowRecord UpdateShellWindow(HWND window, const std::function<void(ShellWindowRecord&)>& change);
ShellWindowRecord ShellWindowRecordOf(HWND window);

}  // namespace platform
