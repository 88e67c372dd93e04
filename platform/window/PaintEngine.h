#pragma once
// Painting: update regions, WM_PAINT, window device contexts and surfaces.
//
// A top-level window paints into a surface of its own size that the back
// end makes; its children paint into the same surface, each clipped to what
// of it shows: its parent's client area, minus the siblings in front of it
// and its own children (the handheld always clips children and siblings).
// A window needs painting while its update region is not empty or its frame
// needs drawing; its thread then finds WM_PAINT in its queue after posted
// messages and input. When a DC is given back (EndPaint, ReleaseDC) the
// pixels it covered are presented to the back end.
//
// Everything here needs the window manager's lock, except the provider
// calls GetDC and ReleaseDC make, which take it themselves.

#include <vector>

#include "gdi/DisplayDc.h"
#include "gdi/Geometry.h"
#include "platform/WindowTypes.h"
#include "window/WindowManager.h"

namespace platform {

class PaintEngine final : public WindowDcProvider {
 public:
  using Lock = WindowManager::Lock;

  explicit PaintEngine(WindowManager& manager) : manager_(manager) {}

  // Adds a rectangle (client coordinates; null for the whole client area)
  // to the window's update region and wakes its thread.
  void Invalidate(Window& window, const RECT* rect, bool erase);
  // The frame (border, caption) needs drawing again.
  void InvalidateFrame(Window& window);
  // Takes a rectangle (null: everything, the frame included) out of what
  // needs painting.
  void Validate(Window& window, const RECT* rect);
  bool NeedsPaint(const Window& window) const;
  RECT UpdateBounds(const Window& window) const;
  // Invalidates every window of a top-level window's tree that shows part of
  // area (coordinates of the top-level window), as after a window moved or
  // was hidden.
  void Expose(Window& topLevel, const RECT& area);
  // The window is going away: it needs no more painting and its DCs end.
  void Forget(Window& window);

  // BeginPaint: the frame's WM_NCPAINT and WM_ERASEBKGND when they are due,
  // then a DC clipped to the update region, which is validated. The lock is
  // held on entry and on return.
  HDC BeginPaint(Lock& lock, const std::shared_ptr<Window>& window, PAINTSTRUCT& paint);
  bool EndPaint(Window& window, const PAINTSTRUCT& paint);
  // Sends WM_PAINT now to the window and then its descendants that need it.
  void UpdateNow(Lock& lock, const std::shared_ptr<Window>& window);
  // A DC onto the client area (GetDC) or the whole window (GetWindowDC).
  HDC OpenDc(Window& window, bool wholeWindow);
  bool CloseDc(WindowId window, HDC dc);

  // WindowDcProvider: GetDC and ReleaseDC with a window.
  HDC GetWindowDc(HWND window) override;
  bool ReleaseWindowDc(HWND window, HDC dc) override;

  // What of a window shows, in its top-level window's coordinates: its
  // client area or, with wholeWindow, all of it.
  ClipList VisibleRegion(const Window& window, bool wholeWindow) const;

 private:
  struct OpenedDc {
    HDC dc = nullptr;
    WindowId window = kNoWindow;
    WindowId topLevel = kNoWindow;
    IntRect bounds;         // what it can draw on, in the top-level window's surface
    bool painting = false;  // made by BeginPaint
  };

  // The top-level window's surface, made or resized to its size (the old
  // pixels kept where they still fit).
  std::shared_ptr<Surface> SurfaceOf(Window& topLevel);
  HDC MakeDc(Window& window, bool wholeWindow, const ClipList* limit, bool painting);
  bool Close(std::size_t index, bool present);
  void Expose(Window& window, const RECT& area, POINT windowOrigin);
  void MarkNeeded(Window& window, bool had);

  WindowManager& manager_;
  std::vector<OpenedDc> dcs_;
};

// Whether a window has a frame to draw in WM_NCPAINT.
bool HasFrame(const Window& window);

}  // namespace platform
