// Placement and geometry calls, and activation, focus and capture.
#include <algorithm>

#include "platform/Window.h"
#include "window/Activation.h"
#include "window/NonClient.h"
#include "window/RectMath.h"
#include "window/WindowManager.h"
#include "window/WindowPlacement.h"

using platform::ToHwnd;
using platform::ToId;
using platform::WindowId;
using platform::WindowManager;

namespace {

using platform::Engine;

using platform::IsDesktop;

// Takes the window manager's lock only to read the frame metrics, and returns them by value so
// callers use them after the lock is dropped.
platform::FrameMetrics CurrentMetrics() {
  auto lock = Engine().Acquire();
  return Engine().Metrics();
}

// The whole screen at origin 0,0. GetWindowRect and GetClientRect both give this for the desktop.
RECT ScreenBounds() {
  auto lock = Engine().Acquire();
  const platform::ScreenInfo& screen = Engine().Screen();
  return RECT{0, 0, screen.width, screen.height};
}

// The screen position of a window's client origin: NULL and the desktop
// stand for the screen itself.
std::optional<POINT> ClientOrigin(HWND handle) {
  // With a null handle or the desktop, the origin is 0,0, so converting through them leaves points
  // unchanged.
  if (handle == nullptr || IsDesktop(handle)) return POINT{0, 0};
  {
    // The lock is held only while this process's windows are searched, and it is released before
    // the back end is asked about a handle found nowhere here.
    auto lock = Engine().Acquire();
    if (auto window = Engine().Find(handle)) return window->ClientScreenOrigin();
  }
  const WindowId id = ToId(handle);
  if (id >= platform::kFirstWindowId) {
    if (auto info = Engine().Backend()->Describe(id)) {
      // The back end gives the outer rectangle in screen coordinates; the style's frame insets
      // move it in to the client origin. For example, rect.left 10 with insets.left 2 gives x 12.
      const platform::FrameInsets insets = platform::InsetsFor(info->style, info->exStyle, CurrentMetrics());
      return POINT{info->rect.left + insets.left, info->rect.top + insets.top};
    }
  }
  // Neither this process nor the back end knows the handle.
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return std::nullopt;
}

}  // namespace

BOOL ShowWindow(HWND window, int command) { return Engine().Placement().Show(window, command) ? TRUE : FALSE; }

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // MoveWindow is SetWindowPos that keeps the z-order and activation. A FALSE repaint adds
  // SWP_NOREDRAW.
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  return Engine().Placement().SetPosition(window, nullptr, x, y, width, height, flags) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return Engine().Placement().SetPosition(window, insertAfter, x, y, width, height, flags) ? TRUE : FALSE;
}

// SWP_NOMOVE and SWP_NOSIZE make the zero position and size irrelevant; only the raise to HWND_TOP
// takes effect.
BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Lookup order: the desktop gives the screen bounds, a window of this process gives the
// placement's screen rect under the lock, and otherwise the back end's described rect is used for
// ids at or above kFirstWindowId.
BOOL GetWindowRect(HWND handle, LPRECT rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IsDesktop(handle)) {
    *rect = ScreenBounds();
    return TRUE;
  }
  {
    auto lock = Engine().Acquire();
    if (auto window = Engine().Find(handle)) {
      *rect = Engine().Placement().ScreenRect(*window);
      return TRUE;
    }
  }
  if (ToId(handle) >= platform::kFirstWindowId) {
    if (auto info = Engine().Backend()->Describe(ToId(handle))) {
      *rect = info->rect;
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

BOOL GetClientRect(HWND handle, LPRECT rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IsDesktop(handle)) {
    *rect = ScreenBounds();
    return TRUE;
  }
  {
    auto lock = Engine().Acquire();
    if (auto window = Engine().Find(handle)) {
      *rect = window->ClientRect();
      return TRUE;
    }
  }
  if (ToId(handle) >= platform::kFirstWindowId) {
    if (auto info = Engine().Backend()->Describe(ToId(handle))) {
      // A window known only to the back end gets its client size from its described outer size and
      // style. The result is placed at 0,0 because client coordinates start there.
      const RECT client = platform::ClientAreaFor(info->style, info->exStyle, info->rect.right - info->rect.left,
                                                  info->rect.bottom - info->rect.top, CurrentMetrics());
      *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

// The unnamed BOOL argument is ignored; only style and exStyle choose the insets. With insets of 1
// on every side, {0,0,100,50} becomes {-1,-1,101,51}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const platform::FrameInsets insets = platform::InsetsFor(style, exStyle, CurrentMetrics());
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point) {
  // A null handle is refused here, even though ClientOrigin would treat it as the screen.
  if (handle == nullptr || point == nullptr) return FALSE;
  auto origin = ClientOrigin(handle);
  if (!origin) return FALSE;
  point->x += origin->x;
  point->y += origin->y;
  return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point) {
  if (handle == nullptr || point == nullptr) return FALSE;
  auto origin = ClientOrigin(handle);
  if (!origin) return FALSE;
  point->x -= origin->x;
  point->y -= origin->y;
  return TRUE;
}

// Null or the desktop may be either end. For example, from an origin of (10,20) to one of (4,5),
// every point moves by dx 6 and dy 15.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  auto source = ClientOrigin(from);
  auto target = ClientOrigin(to);
  if (!source || !target) return 0;
  const LONG dx = source->x - target->x;
  const LONG dy = source->y - target->y;
  // With null points and any count, nothing is moved, but the offset is still returned.
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Clearing the error lets a caller tell a zero offset, which returns 0, from a failure.
  SetLastError(ERROR_SUCCESS);
  // dx goes in the low word and dy in the high word, each cut to 16 bits.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT point) {
  // The back end picks the top-level window under the point before the lock is taken. A window not
  // found in this process is returned as it is.
  const WindowId topLevel = Engine().Backend()->TopLevelAt(point);
  auto lock = Engine().Acquire();
  auto window = Engine().Find(topLevel);
  if (!window) return ToHwnd(topLevel);
  return Engine().Placement().DeepestAt(*window, point, true)->Handle();
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(parent);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const RECT client = window->ClientRect();
  // The point is in the parent's client coordinates. Adding the client's offset within the window
  // tests it against the whole window. For example, with client.left 2, x -1 becomes 1: inside the
  // frame but outside the client area, so the parent is returned.
  const POINT inWindow{point.x + window->client.left, point.y + window->client.top};
  if (!platform::RectContains(RECT{0, 0, window->Width(), window->Height()}, inWindow)) return nullptr;
  if (!platform::RectContains(client, point)) return window->Handle();
  // Children are tried in list order and the first match wins. Hidden children are skipped; a
  // point in the client area that no child covers gives the parent.
  for (const auto& child : window->children) {
    if ((child->style & WS_VISIBLE) != 0 && platform::RectContains(child->rect, point)) return child->Handle();
  }
  return window->Handle();
}

// These calls hand straight to Engine().Focus() and take no lock here.
HWND GetForegroundWindow() { return Engine().Focus().GetForeground(); }

BOOL SetForegroundWindow(HWND window) { return Engine().Focus().SetForeground(window) ? TRUE : FALSE; }

HWND GetActiveWindow() { return Engine().Focus().GetActive(); }

HWND SetActiveWindow(HWND window) { return Engine().Focus().SetActive(window); }

HWND GetFocus() { return Engine().Focus().GetFocus(); }

HWND SetFocus(HWND window) { return Engine().Focus().SetFocus(window); }

HWND GetCapture() { return Engine().Focus().GetCapture(); }

HWND SetCapture(HWND window) { return Engine().Focus().SetCapture(window); }

BOOL ReleaseCapture() { return Engine().Focus().ReleaseCapture() ? TRUE : FALSE; }
