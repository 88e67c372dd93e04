// Hot keys: the back end keeps them for the whole device (the standalone
// screen for a process on its own).
#include "platform/Errors.h"
#include "platform/Window.h"
#include "window/WindowManager.h"

using platform::WindowManager;

namespace {

using platform::Engine;

}  // namespace

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) {
  const platform::WindowId windowId = platform::ToId(window);
  {
    auto lock = Engine().Acquire();
    if (!Engine().Find(windowId)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
  }
  // Under the device the answer comes over the connection, so the lock is
  // not held while it is asked.
  const DWORD error = Engine().Backend()->RegisterHotKey(windowId, id, modifiers, virtualKey);
  if (error != 0) {
    SetLastError(error);
    return FALSE;
  }
  auto lock = Engine().Acquire();
  if (Engine().Find(windowId)) {
    Engine().Input().hotKeyWindows.insert(windowId);
  } else {
    // The window went while the device answered; its hot key goes with it.
    Engine().BackendLocked().ForgetHotKeys(windowId);
  }
  return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id) {
  if (!Engine().Backend()->UnregisterHotKey(platform::ToId(window), id)) {
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL UnregisterFunc1(UINT modifiers, UINT virtualKey) {
  if (!Engine().Backend()->LendHotKey(modifiers, virtualKey)) {
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
  }
  return TRUE;
}
