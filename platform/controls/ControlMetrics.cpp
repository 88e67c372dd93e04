/*
 * Font, size and text helpers in namespace platform for the common controls. Each measurement
 * borrows the screen DC, selects the control font, and restores and releases it before returning.
 * Line height falls back to 13 scaled pixels when no DC or metrics are available. Drawing puts
 * back the font, background mode and text colour it changed, and fills make and delete their own
 * brush.
 */
#include "controls/ControlMetrics.h"

#include "gdi/Screen.h"

namespace platform {

HFONT ControlFont(HFONT font) { return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int FontLineHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  // Without a screen DC, or when GetTextMetrics fails, the height falls back to 13 pixels scaled
  // to the screen.
  if (dc == nullptr) return ScaleToScreen(13);
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  TEXTMETRIC metrics{};
  const BOOL measured = GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return measured ? static_cast<int>(metrics.tmHeight) : ScaleToScreen(13);
}

int ControlTextWidth(HFONT font, std::u16string_view text) {
  // Empty text measures 0 without taking a DC.
  if (text.empty()) return 0;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  SIZE size{};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return static_cast<int>(size.cx);
}

void DrawControlText(HDC dc, HFONT font, LPCWSTR text, RECT rect, COLORREF color, UINT format) {
  // Empty text or a rectangle with no width draws nothing; a negative count makes DrawText read up
  // to the terminating zero.
  if (text == nullptr || text[0] == 0 || rect.right <= rect.left) return;
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, color);
  DrawText(dc, text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | format);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, old);
}

// Takes a COLORREF and makes and deletes its own brush on each call.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void FrameFlat(HDC dc, const RECT& rect, COLORREF color) {
  // An empty rectangle draws nothing; the four one-pixel strips overlap at the corners.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, color);
  FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  FillSolid(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  FillSolid(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

}  // namespace platform
