/*
 * Paints a window's non-client frame. ReadState copies the window's style, size, activation and
 * title under the window manager's lock. PaintFrame then lays out the frame from those values and
 * the system metrics, and draws it through a window DC after that lock is released. FrameCanvas
 * fills rectangles and rings in system colours, and PaintCaption draws the caption, title and
 * button. Drawing goes from the outside in: border, caption, client edge, static edge, then the
 * scroll bars' ground.
 */
#include "window/FramePainter.h"

#include <string>

#include "gdi/Screen.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Window.h"
#include "window/MessageQueue.h"
#include "window/NonClient.h"
#include "window/RectMath.h"
#include "window/WindowManager.h"

namespace platform {
namespace {

// Space between the caption's left end and its title, at 96 dpi.
constexpr int kTitleIndent96 = 4;

class FrameCanvas {
 public:
  explicit FrameCanvas(HDC dc) : dc_(dc) {}

  void Fill(const RECT& rect, int colorIndex) const {
    // Empty rects are skipped, so an absent caption button or scroll bar draws nothing.
    if (!IsEmptyRect(rect)) FillRect(dc_, &rect, GetSysColorBrush(colorIndex));
  }
  // A ring of the given thickness just inside rect: topLeft colours the top
  // and left sides, bottomRight the others.
  void Ring(const RECT& rect, int thickness, int topLeft, int bottomRight) const {
    if (thickness <= 0) return;
    Fill(RECT{rect.left, rect.top, rect.right, rect.top + thickness}, topLeft);
    Fill(RECT{rect.left, rect.top, rect.left + thickness, rect.bottom}, topLeft);
    Fill(RECT{rect.left, rect.bottom - thickness, rect.right, rect.bottom}, bottomRight);
    // Order matters where strips overlap. The bottom strip, drawn after the left one, takes the
    // bottom-left corner. The right strip starts below the top strip, so the top-right corner
    // keeps the top colour.
    Fill(RECT{rect.right - thickness, rect.top + thickness, rect.right, rect.bottom}, bottomRight);
  }

 private:
  HDC dc_;
};

struct FrameState {
  DWORD style = 0;
  DWORD exStyle = 0;
  int width = 0;
  int height = 0;
  bool active = false;
  std::u16string title;
};

// Copies everything painting needs while holding the manager's lock, so the GDI calls later run
// without it. Returns false when the handle names no window.
bool ReadState(HWND handle, FrameState& state) {
  WindowManager& manager = WindowManager::Instance();
  auto lock = manager.Acquire();
  auto window = manager.Find(handle);
  if (!window) return false;
  state.style = window->style;
  state.exStyle = window->exStyle;
  state.width = window->Width();
  state.height = window->Height();
  // The window counts as active when its own queue's active window is itself.
  state.active = window->Queue()->active == window->Id();
  state.title = window->text;
  return true;
}

void PaintCaption(HDC dc, const FrameLayout& layout, const FrameState& state) {
  const FrameCanvas canvas(dc);
  canvas.Fill(layout.caption, state.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  const COLORREF textColor = GetSysColor(state.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor);
  RECT titleArea = layout.caption;
  titleArea.left += ScaleToScreen(kTitleIndent96);
  // The title stops at the button's left edge, so the end ellipsis never runs under the button.
  if (!IsEmptyRect(layout.button)) titleArea.right = layout.button.left;
  DrawText(dc, state.title.c_str(), static_cast<int>(state.title.size()), &titleArea,
           DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (!IsEmptyRect(layout.button)) {
    RECT button = layout.button;
    if ((state.exStyle & WS_EX_CAPTIONOKBTN) != 0) {
      DrawText(dc, u"ok", 2, &button, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    } else {
      // A cross, inset by a quarter of the button.
      const int inset = (button.right - button.left) / 4;
      // For a 20-pixel button the inset is 5, so the strokes run from 5 to 15 inside it. The pen
      // is 2 scaled to the screen, and never narrower than 1 pixel.
      const HPEN pen = CreatePen(PS_SOLID, std::max(1, ScaleToScreen(2)), textColor);
      const HGDIOBJ oldPen = SelectObject(dc, pen);
      MoveToEx(dc, button.left + inset, button.top + inset, nullptr);
      LineTo(dc, button.right - inset, button.bottom - inset);
      // Shifted one pixel left so the second stroke mirrors the first, because LineTo leaves out
      // its end point.
      MoveToEx(dc, button.right - inset - 1, button.top + inset, nullptr);
      LineTo(dc, button.left + inset - 1, button.bottom - inset);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
  }
  SelectObject(dc, oldFont);
}

}  // namespace

void PaintFrame(HWND window) {
  FrameState state;
  if (!ReadState(window, state)) return;
  const FrameLayout layout =
      LayoutFrame(state.style, state.exStyle, state.width, state.height, FrameMetrics::FromSystem());
  HDC dc = GetWindowDC(window);
  if (dc == nullptr) return;
  const FrameCanvas canvas(dc);
  const RECT whole{0, 0, state.width, state.height};
  // WS_BORDER takes precedence over WS_DLGFRAME. Both draw a flat ring of the layout's outer
  // width, in the window-frame or button-face colour.
  if ((state.style & WS_BORDER) != 0) {
    canvas.Ring(whole, layout.outer, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  } else if ((state.style & WS_DLGFRAME) != 0) {
    canvas.Ring(whole, layout.outer, COLOR_BTNFACE, COLOR_BTNFACE);
  }
  if (!IsEmptyRect(layout.caption)) PaintCaption(dc, layout, state);
  RECT edges = layout.edges;
  // The client edge is two rings. For example, with clientEdge 3 the outer ring is 1 pixel in
  // shadow/highlight and the inner ring is 2 pixels in dark shadow/light.
  if (layout.clientEdge > 0) {
    const int outer = layout.clientEdge / 2;
    canvas.Ring(edges, outer, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    // edges shrinks past each ring so the next one, and the static edge, land inside it.
    edges = RECT{edges.left + outer, edges.top + outer, edges.right - outer, edges.bottom - outer};
    canvas.Ring(edges, layout.clientEdge - outer, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    edges = RECT{edges.left + layout.clientEdge - outer, edges.top + layout.clientEdge - outer,
                 edges.right - (layout.clientEdge - outer), edges.bottom - (layout.clientEdge - outer)};
  }
  // Drawn inside any client edge; a staticEdge of 0 draws nothing.
  canvas.Ring(edges, layout.staticEdge, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  canvas.Fill(layout.verticalScroll, COLOR_SCROLLBAR);
  canvas.Fill(layout.horizontalScroll, COLOR_SCROLLBAR);
  ReleaseDC(window, dc);
}

}  // namespace platform
