// The painting calls of the API.
#include "platform/Window.h"
#include "window/PaintEngine.h"
#include "window/RectMath.h"
#include "window/WindowManager.h"

using platform::WindowManager;

namespace {

using platform::Engine;

}  // namespace

// With a null handle each top-level window is exposed over its whole rectangle, which reaches
// frames and visible children; hidden or minimized windows are skipped inside Expose.
BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
  auto lock = Engine().Acquire();
  if (handle == nullptr) {
    // Every window of this process.
    for (platform::Window* topLevel : Engine().TopLevels()) {
      Engine().Painter().Expose(*topLevel, RECT{0, 0, topLevel->Width(), topLevel->Height()});
    }
    return TRUE;
  }
  auto window = Engine().Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // rect is in client coordinates and is clipped to the client area; null stands for the whole
  // client area.
  Engine().Painter().Invalidate(*window, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Engine().Painter().Validate(*window, rect);
  return TRUE;
}

// The third argument is ignored; the result says whether an update region exists, and rect gets
// its bounding box, all zeros when there is none.
BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT bounds = Engine().Painter().UpdateBounds(*window);
  if (rect != nullptr) *rect = bounds;
  return platform::IsEmptyRect(bounds) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND handle) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Engine().Painter().UpdateNow(lock, window);
  return TRUE;
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window || paint == nullptr) {
    SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Only the window's own thread may paint, since BeginPaint calls the window procedure directly
  // for WM_NCPAINT and WM_ERASEBKGND.
  if (window->Queue() != Engine().CurrentQueue()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return nullptr;
  }
  return Engine().Painter().BeginPaint(lock, window, *paint);
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  // Fails without setting the last error; a DC opened by BeginPaint is only closed here, not by
  // CloseDc.
  if (!window || paint == nullptr) return FALSE;
  return Engine().Painter().EndPaint(*window, *paint) ? TRUE : FALSE;
}

HDC GetWindowDC(HWND handle) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Opens a DC over the whole window, frame included, outside any painting; it is closed through
  // CloseDc, which presents what was drawn.
  return Engine().Painter().OpenDc(*window, true);
}
