// The static control: text (left, centred or right, wrapped at words), an
// icon or bitmap, or a filled or framed rectangle. It takes no focus and
// tells its parent of taps only with SS_NOTIFY.
#include "base/WindowStates.h"
#include "controls/ControlClasses.h"
#include "controls/ControlDrawing.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace platform::controls {
namespace {

struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;  // HICON for SS_ICON, HBITMAP for SS_BITMAP
};

DWORD StaticKind(HWND window) { return StyleOf(window) & SS_TYPEMASK; }

// SS_CENTER and SS_RIGHT wrap at words, SS_SIMPLE and SS_LEFTNOWORDWRAP draw one line, and every
// other kind draws left and wraps.
void DrawTextPart(HWND window, HDC dc, const StaticState& state, DWORD style) {
  const DWORD kind = style & SS_TYPEMASK;
  UINT format = 0;
  switch (kind) {
    case SS_CENTER:
      format = DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format = DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      format = DT_LEFT | DT_SINGLELINE;
      break;
    default:
      format = DT_LEFT | DT_WORDBREAK;
      break;
  }
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  // DrawText centres vertically only on a single line, so SS_CENTERIMAGE drops word wrapping.
  if ((style & SS_CENTERIMAGE) != 0) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  const int length = GetWindowTextLength(window);
  // One unit more than the length leaves room for the terminating zero GetWindowText writes;
  // DrawText is given the length, so the zero is not drawn.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  GetWindowText(window, text.data(), length + 1);
  RECT client = ClientOf(window);
  // The DC's previous font is put back after drawing.
  HGDIOBJ previous = SelectObject(dc, ControlFont(state.font));
  SetBkMode(dc, TRANSPARENT);
  ChooseTextColor(window, dc);
  DrawText(dc, text.c_str(), length, &client, format);
  SelectObject(dc, previous);
}

void DrawImage(HDC dc, const RECT& client, DWORD kind, HANDLE image, DWORD style) {
  if (image == nullptr) return;
  if (kind == SS_ICON) {
    ICONINFO info{};
    // GetIconInfo makes copies of the icon's bitmaps, deleted here once the size is read; an icon
    // without a colour bitmap is measured by its mask.
    if (!GetIconInfo(static_cast<HICON>(image), &info)) return;
    BITMAP size{};
    GetObject(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof size, &size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    int x = 0;
    int y = 0;
    // Without SS_CENTERIMAGE the image sits at the top left; with it, e.g. a 100-pixel client and
    // a 32-pixel icon give x 34.
    if ((style & SS_CENTERIMAGE) != 0) {
      x = (client.right - size.bmWidth) / 2;
      y = (client.bottom - size.bmHeight) / 2;
    }
    DrawIconEx(dc, x, y, static_cast<HICON>(image), size.bmWidth, size.bmHeight, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP size{};
  // A handle that is not a bitmap makes GetObject fail, and nothing is drawn.
  if (GetObject(image, sizeof size, &size) == 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, image);
  int x = 0;
  int y = 0;
  if ((style & SS_CENTERIMAGE) != 0) {
    x = (client.right - size.bmWidth) / 2;
    y = (client.bottom - size.bmHeight) / 2;
  }
  BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
  // The bitmap is taken out of the memory DC before the DC is deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
}

// The rectangle and frame kinds only paint their colour; any other kind is first filled with the
// brush ControlBrush gives for WM_CTLCOLORSTATIC, then drawn as an image or as text.
void Paint(HWND window, const StaticState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  const DWORD kind = style & SS_TYPEMASK;
  const RECT client = ClientOf(window);
  switch (kind) {
    case SS_BLACKRECT:
      FillSolid(dc, client, COLOR_WINDOWFRAME);
      break;
    case SS_GRAYRECT:
      FillSolid(dc, client, COLOR_BTNSHADOW);
      break;
    case SS_WHITERECT:
      FillSolid(dc, client, COLOR_WINDOW);
      break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      const int color = kind == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                        : kind == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                               : COLOR_WINDOW;
      FrameSolid(dc, client, ScaleToScreen(1), GetSysColor(color));
      break;
    }
    default: {
      HBRUSH brush = ControlBrush(window, dc, WM_CTLCOLORSTATIC);
      FillRect(dc, &client, brush);
      if (kind == SS_ICON || kind == SS_BITMAP) {
        DrawImage(dc, client, kind, state.image, style);
      } else {
        DrawTextPart(window, dc, state, style);
      }
      break;
    }
  }
  EndPaint(window, &paint);
}

LRESULT SetImage(HWND window, StaticState& state, WPARAM type, HANDLE image) {
  const DWORD kind = StaticKind(window);
  // The image type must match the control's kind; otherwise 0 is returned and the current image
  // stays. On success the previous handle goes back to the caller.
  const bool fits = (type == IMAGE_ICON && kind == SS_ICON) || (type == IMAGE_BITMAP && kind == SS_BITMAP);
  if (!fits) return 0;
  HANDLE previous = state.image;
  state.image = image;
  InvalidateRect(window, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is made on WM_NCCREATE so later messages find it; messages without a state go
  // straight to DefWindowProc.
  if (message == WM_NCCREATE) WindowStates<StaticState>::Make(window);
  auto state = WindowStates<StaticState>::Find(window);
  if (state == nullptr) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Erasing is skipped since every kind's paint covers the whole client.
      return 1;  // WM_PAINT fills the whole control
    case WM_SETTEXT: {
      // DefWindowProc stores the text; the control is then repainted to show it.
      const LRESULT stored = DefWindowProc(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return stored;
    }
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the redraw flag.
      if (LOWORD(lParam) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case STM_SETIMAGE:
      return SetImage(window, *state, wParam, reinterpret_cast<HANDLE>(lParam));
    case STM_SETICON:
      // STM_SETICON carries the icon in wParam and applies only to SS_ICON controls.
      return SetImage(window, *state, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(state->image);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONUP:
      // Taps reach the parent only with SS_NOTIFY, on the button's release.
      if ((GetWindowLong(window, GWL_STYLE) & SS_NOTIFY) != 0) NotifyParent(window, STN_CLICKED);
      return 0;
    case WM_NCDESTROY:
      // The state is dropped on WM_NCDESTROY, the last message the window gets.
      WindowStates<StaticState>::Drop(window);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  // Only the procedure and class name are set; every other class field stays zero.
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = StaticProc;
  windowClass.lpszClassName = u"STATIC";
  RegisterClass(&windowClass);
}

}  // namespace platform::controls
