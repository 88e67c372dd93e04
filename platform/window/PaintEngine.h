#pragma once
// Update regions and WM_PAINT. A window needs painting while its update
// region is not empty; its thread then finds WM_PAINT in its queue after
// posted messages and input. Painting validates the region.
//
// Everything here needs the window manager's lock, except the calls that
// send messages, which take it themselves.

#include "platform/WindowTypes.h"
#include "window/WindowManager.h"

namespace platform {

class PaintEngine {
 public:
  using Lock = WindowManager::Lock;

  explicit PaintEngine(WindowManager& manager) : manager_(manager) {}

  // Adds a rectangle (client coordinates; null for the whole client area)
  // to the window's update region and wakes its thread.
  void Invalidate(Window& window, const RECT* rect, bool erase);
  // Takes a rectangle (null: everything) out of the update region.
  void Validate(Window& window, const RECT* rect);
  bool HasUpdate(const Window& window) const;
  RECT UpdateBounds(const Window& window) const { return window.update; }
  // Invalidates every window of a top-level window's tree that shows part of
  // area (coordinates of the top-level window), as after a window moved or
  // was hidden.
  void Expose(Window& topLevel, const RECT& area);
  // The window is going away: it needs no more painting.
  void Forget(Window& window);

  // BeginPaint: sends WM_ERASEBKGND when the update asked for it, fills
  // paint and validates. The lock is held on entry and on return.
  HDC BeginPaint(Lock& lock, const std::shared_ptr<Window>& window, PAINTSTRUCT& paint);
  void EndPaint(Lock& lock, const std::shared_ptr<Window>& window, const PAINTSTRUCT& paint);
  // Sends WM_PAINT now to the window and then its descendants that need it.
  void UpdateNow(Lock& lock, const std::shared_ptr<Window>& window);

 private:
  void Expose(Window& window, const RECT& area, POINT windowOrigin);

  WindowManager& manager_;
};

}  // namespace platform
