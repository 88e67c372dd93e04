/*
 * Draws the message-box pictures from GDI shapes and a bold letter. It also registers, once per
 * process, the window class that paints one: it fills the window with the static-control brush and
 * draws the icon kind held in its GWL_USERDATA. Each drawing helper creates its brush or font,
 * selects it, restores the previous object and deletes its own.
 */
#include "dialog/MessageBoxIcon.h"

#include <mutex>

#include "controls/ControlDrawing.h"

namespace platform::dialog {
namespace {

void Glyph(HDC dc, const RECT& box, LPCWSTR glyph, COLORREF color) {
  LOGFONT font{};
  // The letter is three quarters of the box's height, in the default face.
  font.lfHeight = (box.bottom - box.top) * 3 / 4;
  font.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirect(&font);
  HGDIOBJ previous = SelectObject(dc, bold);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT area = box;
  DrawText(dc, glyph, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
  DeleteObject(bold);
}

void Disc(HDC dc, const RECT& box, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  // One is added to the right and bottom because the null pen leaves the fill a pixel short there.
  Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

LRESULT IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only painting is handled; everything else goes to the default procedure.
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return 0;
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  // The background brush is obtained as for a static control, through WM_CTLCOLORSTATIC.
  HBRUSH background = controls::ControlBrush(window, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, background);
  DrawMessageBoxIcon(dc, client, static_cast<UINT>(GetWindowLong(window, GWL_USERDATA)));
  EndPaint(window, &paint);
  return 0;
}

}  // namespace

LPCWSTR MessageBoxIconClass() {
  static std::once_flag registered;
  // call_once limits registration to the first call, even across threads.
  std::call_once(registered, [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = IconProc;
    windowClass.lpszClassName = u"VoltoraMessageBoxIcon";
    RegisterClass(&windowClass);
  });
  return u"VoltoraMessageBoxIcon";
}

void DrawMessageBoxIcon(HDC dc, const RECT& box, UINT icon) {
  switch (icon & MB_ICONMASK) {
    case MB_ICONERROR:
      Disc(dc, box, RGB(204, 0, 0));
      Glyph(dc, box, u"X", RGB(255, 255, 255));
      break;
    case MB_ICONWARNING: {
      const POINT points[] = {
          {(box.left + box.right) / 2, box.top}, {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
      HBRUSH brush = CreateSolidBrush(RGB(255, 204, 0));
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      Polygon(dc, points, 3);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(brush);
      // The mark is centred in the part starting a sixth of the height down, so it sits inside the
      // triangle.
      RECT lower{box.left, box.top + (box.bottom - box.top) / 6, box.right, box.bottom};
      Glyph(dc, lower, u"!", RGB(0, 0, 0));
      break;
    }
    case MB_ICONINFORMATION:
      Disc(dc, box, RGB(0, 64, 192));
      Glyph(dc, box, u"i", RGB(255, 255, 255));
      break;
    case MB_ICONQUESTION:
      Disc(dc, box, RGB(0, 64, 192));
      Glyph(dc, box, u"?", RGB(255, 255, 255));
      break;
    // Any other icon value, including none, draws nothing.
    default:
      break;
  }
}

}  // namespace platform::dialog
