// What a window does with a message its procedure leaves to the system.
#include "platform/Gdi.h"
#include "platform/WideText.h"
#include "platform/Window.h"
#include "window/FramePainter.h"
#include "window/MessageRouter.h"
#include "window/NonClient.h"
#include "window/PaintEngine.h"
#include "window/ShellHooks.h"
#include "window/WindowManager.h"

using platform::WindowManager;

namespace {

using platform::Engine;

void StoreText(HWND handle, LPCWSTR text) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window) return;
  // The text is stored as a copy of the caller's string.
  window->text = std::u16string(platform::WideView(text));
  Engine().Announce(*window);
  // The shell hears of a title change only for the top-level window that is the foreground.
  if (window->IsTopLevel() && Engine().Input().foreground == window->Id())
    Engine().Hooks().Notify(HSHELL_REDRAW, window->Id());
  // A window with a full caption repaints its frame to show the new text.
  if ((window->style & WS_CAPTION) == WS_CAPTION) Engine().Painter().InvalidateFrame(*window);
}

// The class brush over the part of the client area the DC may draw on.
LRESULT EraseBackground(HWND handle, HDC dc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    auto lock = Engine().Acquire();
    auto window = Engine().Find(handle);
    // The lock is released before FillRect, so drawing runs without it.
    if (!window) return 0;
    brush = window->Class()->background;
    client = window->ClientRect();
  }
  // Returning 0 without a brush or DC reports the background as not erased.
  if (brush == nullptr || dc == nullptr) return 0;
  FillRect(dc, &client, brush);
  return 1;
}

LRESULT CopyText(HWND handle, WPARAM capacity, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  // A null buffer or zero capacity returns 0 and writes nothing.
  if (out == nullptr || capacity == 0) return 0;
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window) {
    // An unknown window still gets an empty string in the caller's buffer.
    out[0] = 0;
    return 0;
  }
  platform::CopyWide(out, capacity, window->text);
  // Returns the units copied, at most capacity minus 1; for example, 10 units of text with
  // capacity 4 gives 3.
  return static_cast<LRESULT>(std::min<std::size_t>(window->text.size(), capacity - 1));
}

LRESULT TextLength(HWND handle) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  return window ? static_cast<LRESULT>(window->text.size()) : 0;
}

LRESULT HitTest(HWND handle, LPARAM lParam) {
  auto lock = Engine().Acquire();
  auto window = Engine().Find(handle);
  if (!window) return HTNOWHERE;
  const POINT origin = window->ScreenOrigin();
  // lParam holds screen coordinates; they are made relative to the window's top-left before the
  // frame is hit-tested.
  const POINT point{GET_X_LPARAM(lParam) - origin.x, GET_Y_LPARAM(lParam) - origin.y};
  return platform::HitTestFrame(window->style, window->exStyle, window->Width(), window->Height(), point,
                                Engine().Metrics());
}

// WM_MOVE and WM_SIZE follow a change of position or size.
void ReportPlacement(HWND handle, const WINDOWPOS* pos) {
  if (pos == nullptr) return;
  LPARAM origin = 0;
  LPARAM size = 0;
  WPARAM sizeKind = SIZE_RESTORED;
  {
    auto lock = Engine().Acquire();
    auto window = Engine().Find(handle);
    if (!window) return;
    // The reported position is the client area's corner: the window rectangle's corner plus the
    // client offset.
    origin = MAKELPARAM(window->rect.left + window->client.left, window->rect.top + window->client.top);
    const RECT client = window->ClientRect();
    size = MAKELPARAM(client.right, client.bottom);
    // A minimized window reports SIZE_MINIMIZED; every other window reports SIZE_RESTORED.
    if ((window->style & WS_MINIMIZE) != 0) sizeKind = SIZE_MINIMIZED;
  }
  // The messages are sent after the lock is released, because their handlers may call back in.
  if ((pos->flags & SWP_NOMOVE) == 0) SendMessage(handle, WM_MOVE, 0, origin);
  if ((pos->flags & SWP_NOSIZE) == 0) SendMessage(handle, WM_SIZE, sizeKind, size);
}

// The caption's button acts when the pen is lifted on it after going down
// on it: OK sends IDOK, close asks the window to close.
LRESULT CaptionButton(HWND handle, UINT message, WPARAM hit) {
  bool act = false;
  bool okButton = false;
  {
    auto lock = Engine().Acquire();
    auto window = Engine().Find(handle);
    if (!window) return 0;
    if (message == WM_NCLBUTTONDOWN) {
      // A pen-down records only whether it landed on the close button; other hits clear the mark.
      window->captionButtonDown = hit == HTCLOSE;
      return 0;
    }
    // The button acts only when both the pen-down and the pen-up hit it, and every pen-up clears
    // the mark.
    act = hit == HTCLOSE && window->captionButtonDown;
    window->captionButtonDown = false;
    okButton = (window->exStyle & WS_EX_CAPTIONOKBTN) != 0;
  }
  // A window with WS_EX_CAPTIONOKBTN gets WM_COMMAND with IDOK; any other gets WM_CLOSE. Both are
  // posted, not sent.
  if (act) PostMessage(handle, okButton ? WM_COMMAND : WM_CLOSE, okButton ? IDOK : 0, 0);
  return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // A name given as an integer resource is not stored as text.
      if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
        StoreText(window, create->lpszName);
      }
      // TRUE lets the window's creation go on.
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT:
      StoreText(window, reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case WM_GETTEXT:
      return CopyText(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return TextLength(window);
    case WM_NCHITTEST:
      return HitTest(window, lParam);
    case WM_WINDOWPOSCHANGED:
      ReportPlacement(window, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_ACTIVATE:
      // Only activation of a window that is not minimized takes the focus.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(window);
      return 0;
    case WM_ERASEBKGND:
      return EraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT:
      platform::PaintFrame(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // An empty BeginPaint/EndPaint pair validates the update region, so WM_PAINT is not sent
      // again for it.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
      return CaptionButton(window, message, wParam);
    case WM_CANCELMODE:
      // Capture is released only when this window holds it.
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
      // By default a window agrees to the session ending.
      return TRUE;
    default:
      return 0;
  }
}
