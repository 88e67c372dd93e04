#pragma once
// What the window manager builds window DCs with. A window DC is a display
// DC onto the frame buffer the window is composed into: logical (0, 0) is
// the window's client origin in that buffer, and drawing is confined to the
// window's visible rectangles. The window manager creates one per GetDC or
// BeginPaint, moves it with UpdateDisplayDc when the window moves or its
// visible region changes, and deletes it with DeleteDisplayDc.
//
// GetDC and ReleaseDC with a window handle are passed to the window DC
// provider the window manager installs; without one they fail.

#include <memory>

#include "gdi/Geometry.h"
#include "gdi/Surface.h"
#include "platform/GdiTypes.h"

namespace platform {

// Returns NULL when frame is null or the handle table is full.
HDC CreateDisplayDc(std::shared_ptr<Surface> frame, POINT origin, ClipList visible);
bool UpdateDisplayDc(HDC dc, POINT origin, ClipList visible);
bool DeleteDisplayDc(HDC dc);

class WindowDcProvider {
 public:
  virtual ~WindowDcProvider() = default;
  virtual HDC GetWindowDc(HWND window) = 0;
  // False when dc is not one the provider gave for window.
  virtual bool ReleaseWindowDc(HWND window, HDC dc) = 0;
};

// The provider must stay alive until it is replaced (null removes it).
void SetWindowDcProvider(WindowDcProvider* provider);

}  // namespace platform
