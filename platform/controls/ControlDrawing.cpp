/*
 * Drawing helpers that every control in platform::controls uses: the WM_CTLCOLOR* exchange with
 * the parent, fills and frames from system or given colours, the dotted focus rectangle, a check
 * mark, a radio circle with an optional dot, and the WM_COMMAND sent to the parent. Each helper
 * deletes the pens and brushes it creates and puts back whatever it selected into the DC, so a
 * caller's DC comes back as it was, apart from the colours that the colour helpers set on purpose.
 */
#include "controls/ControlDrawing.h"

#include <algorithm>

#include "gdi/Screen.h"

namespace platform::controls {

// The message is not used; every WM_CTLCOLOR* kind gets the same defaults.
HBRUSH DefaultControlColor(HDC dc, UINT) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

HBRUSH ControlBrush(HWND control, HDC dc, UINT message) {
  HWND parent = GetParent(control);
  // Defaults first: a parent that answers may change only some of them.
  HBRUSH fallback = DefaultControlColor(dc, message);
  if (parent == nullptr) return fallback;
  const auto answer = reinterpret_cast<HBRUSH>(
      SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  // A parent that answers 0, as DefWindowProc does, leaves the defaults and their brush in place.
  return answer != nullptr ? answer : fallback;
}

HFONT ControlFont(HFONT font) { return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Takes a COLOR_* index, not a COLORREF. The system brush is shared and is never deleted.
void FillSolid(HDC dc, const RECT& rect, int sysColor) { FillRect(dc, &rect, GetSysColorBrush(sysColor)); }

void FrameSolid(HDC dc, const RECT& rect, int thickness, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  // The four strips overlap at the corners: a 10 by 10 rectangle with thickness 2 gets rows 0 to 1
  // and 8 to 9, and columns 0 to 1 and 8 to 9.
  const RECT edges[] = {
      {rect.left, rect.top, rect.right, rect.top + thickness},
      {rect.left, rect.bottom - thickness, rect.right, rect.bottom},
      {rect.left, rect.top, rect.left + thickness, rect.bottom},
      {rect.right - thickness, rect.top, rect.right, rect.bottom},
  };
  for (const RECT& edge : edges) FillRect(dc, &edge, brush);
  DeleteObject(brush);
}

void DrawFocusDots(HDC dc, const RECT& rect) {
  const COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
  // Every second pixel from the left and top edges: a width of 5 sets x at 0, 2 and 4.
  for (LONG x = rect.left; x < rect.right; x += 2) {
    SetPixel(dc, x, rect.top, color);
    SetPixel(dc, x, rect.bottom - 1, color);
  }
  for (LONG y = rect.top; y < rect.bottom; y += 2) {
    SetPixel(dc, rect.left, y, color);
    SetPixel(dc, rect.right - 1, y, color);
  }
}

void DrawCheckMark(HDC dc, const RECT& box, COLORREF color) {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // The three points sit in thirteenths of the box: a 13 by 13 box at the origin gives (3,6),
  // (5,8) and (9,4).
  const POINT points[] = {
      {box.left + width * 3 / 13, box.top + height * 6 / 13},
      {box.left + width * 5 / 13, box.top + height * 8 / 13},
      {box.left + width * 9 / 13, box.top + height * 4 / 13},
  };
  // Never thinner than 2 pixels, even where scaling would give less.
  HPEN pen = CreatePen(PS_SOLID, std::max(2, ScaleToScreen(2)), color);
  HGDIOBJ previous = SelectObject(dc, pen);
  Polyline(dc, points, 3);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

void DrawRadioCircle(HDC dc, const RECT& box, COLORREF frame, COLORREF inside, bool dot, COLORREF dotColor) {
  HPEN pen = CreatePen(PS_SOLID, ScaleToScreen(1), frame);
  HBRUSH brush = CreateSolidBrush(inside);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (dot) {
    HBRUSH dotBrush = CreateSolidBrush(dotColor);
    SelectObject(dc, dotBrush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // The dot is inset by 4/13 of the width: a 13-pixel box gives an inset of 4 and a dot from 4
    // to 10. The + 1 offsets Ellipse's exclusive right and bottom edges.
    const int inset = (box.right - box.left) * 4 / 13;
    Ellipse(dc, box.left + inset, box.top + inset, box.right - inset + 1, box.bottom - inset + 1);
    // The outer brush is reselected so that the dot's brush is no longer selected when it is
    // deleted.
    SelectObject(dc, brush);
    DeleteObject(dotBrush);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void ChooseTextColor(HWND control, HDC dc) {
  // An enabled control keeps the colour the DC already had, normally the one ControlBrush set.
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return;
  // The id is cut to 16 bits to fit the low word of wParam.
  const auto id = static_cast<WORD>(GetWindowLong(control, GWL_ID));
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

RECT ClientOf(HWND control) {
  RECT rect{0, 0, 0, 0};
  GetClientRect(control, &rect);
  return rect;
}

}  // namespace platform::controls
