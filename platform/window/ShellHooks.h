#pragma once
// The shell hook windows of this process (RegisterShellHookWindow) and the
// notices they are posted. This process's own changes are noticed here, as
// they happen; other processes' title changes come from the back end
// (ForegroundTitleChanged), their foreground changes as ForegroundChanged,
// which Activation applies here as well. The back end watches titles only
// while a hook window exists, so a process without one hears nothing.
//
// Everything needs the window manager's lock held.

#include <unordered_set>

#include "platform/Window.h"
#include "window/WindowId.h"

namespace platform {

class WindowManager;

class ShellHooks {
 public:
  explicit ShellHooks(WindowManager& manager) : manager_(manager) {}

  // message is the device-wide number of "SHELLHOOK". False when the window
  // is not a live window of this process.
  bool Add(WindowId window, UINT message);
  bool Remove(WindowId window);
  // Posts (code, window) to every hook window; nothing without one.
  void Notify(WPARAM code, WindowId window);
  // A window of this process was destroyed: the hooks hear of a top-level
  // one, and a hook window goes from the list.
  void WindowGone(WindowId window, bool topLevel);

 private:
  void Watch(bool watch);

  WindowManager& manager_;
  std::unordered_set<WindowId> windows_;
  UINT message_ = 0;
};

}  // namespace platform
