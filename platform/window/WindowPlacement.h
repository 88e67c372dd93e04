#pragma once
// Showing, moving, sizing and stacking windows, and finding the window at a
// point. A change is made on the window's own thread: a call from another
// thread is handed to it and waited for, so WM_WINDOWPOSCHANGING and its
// kin always run where the window lives.

#include "window/WindowManager.h"

namespace platform {

class WindowPlacement {
 public:
  using Lock = WindowManager::Lock;

  explicit WindowPlacement(WindowManager& manager) : manager_(manager) {}

  // The calls of the API; they take the lock themselves.
  bool Show(HWND window, int command);
  bool SetPosition(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
  // Moves a child window under another window of this process, in front of
  // its new siblings and at the same place in its new parent's client
  // area. The old parent, or null with the last error set.
  HWND Reparent(HWND child, HWND newParent);

  // With the lock held, on the window's thread.
  bool ShowLocked(Lock& lock, const std::shared_ptr<Window>& window, int command);
  bool SetPositionLocked(Lock& lock, const std::shared_ptr<Window>& window, HWND insertAfter, int x, int y, int width,
                         int height, UINT flags);
  // Takes a window off the screen without messages, as it is destroyed.
  void HideSilently(Window& window);

  // With the lock held.
  // The deepest shown descendant of topLevel under a screen point (topLevel
  // itself when no child is there). skipDisabled stops at a disabled child's
  // parent, as the pen does.
  Window* DeepestAt(Window& topLevel, POINT screen, bool skipDisabled) const;
  RECT ScreenRect(const Window& window) const;

 private:
  void Restack(Window& window, HWND insertAfter);
  // The area the window covers in its top-level window's coordinates.
  RECT AreaInTopLevel(const Window& window) const;

  WindowManager& manager_;
};

}  // namespace platform
