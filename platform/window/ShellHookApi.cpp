// Shell hook windows (window/ShellHooks.h).
#include "platform/Errors.h"
#include "platform/Window.h"
#include "window/ShellHooks.h"
#include "window/WindowManager.h"

using platform::WindowManager;

namespace {

using platform::Engine;

}  // namespace

BOOL RegisterShellHookWindow(HWND window) {
  // Under the device the number is asked over the connection, without the lock.
  const UINT message = RegisterWindowMessage(u"SHELLHOOK");
  auto lock = Engine().Acquire();
  if (message == 0 || !Engine().Hooks().Add(platform::ToId(window), message)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL DeregisterShellHookWindow(HWND window) {
  auto lock = Engine().Acquire();
  if (!Engine().Hooks().Remove(platform::ToId(window))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}
