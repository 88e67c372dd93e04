/*
 * Keeps the set of hook window ids and the registered message. The first Add turns on the back
 * end's title watching and the last Remove turns it off. Notify posts to every hook window that
 * still exists.
 */
#include "window/ShellHooks.h"

#include "platform/Window.h"
#include "window/MessageRouter.h"
#include "window/WindowManager.h"

namespace platform {

bool ShellHooks::Add(WindowId window, UINT message) {
  if (!manager_.Find(window)) return false;
  message_ = message;
  const bool first = windows_.empty();
  windows_.insert(window);
  if (first) Watch(true);
  return true;
}

bool ShellHooks::Remove(WindowId window) {
  if (windows_.erase(window) == 0) return false;
  if (windows_.empty()) Watch(false);
  return true;
}

void ShellHooks::Notify(WPARAM code, WindowId window) {
  // Nothing is posted before Add has stored the message number. A hook id whose window is gone is
  // skipped.
  if (message_ == 0) return;
  for (WindowId hook : windows_) {
    if (auto target = manager_.Find(hook)) {
      manager_.Router().PostLocked(*target, message_, code, static_cast<LPARAM>(window));
    }
  }
}

void ShellHooks::WindowGone(WindowId window, bool topLevel) {
  Remove(window);
  if (topLevel) Notify(HSHELL_WINDOWDESTROYED, window);
}

void ShellHooks::Watch(bool watch) { manager_.BackendLocked().WatchTitles(watch); }

}  // namespace platform
