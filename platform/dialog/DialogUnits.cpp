/*
 * Measures a font's base units and turns dialog units into pixels with them. MapDialogRect looks
 * up a dialog's units through its record.
 */
#include "dialog/DialogUnits.h"

#include "dialog/DialogRecord.h"

namespace platform::dialog {
namespace {

// a * b / c rounded to the nearest, as the handheld scales dialog units.
LONG Scale(LONG a, LONG b, LONG c) {
  // A 64-bit product keeps large coordinates from overflowing, and halves round away from zero:
  // Scale(5, 7, 4) is 35/4 = 8.75, giving 9, and Scale(-5, 7, 4) gives -9.
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

}  // namespace

SIZE MeasureBaseUnits(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Without a device context, or when the measuring below fails, the result falls back to 4 by 8.
  if (dc == nullptr) return SIZE{4, 8};
  HGDIOBJ previous = SelectObject(dc, font);
  static constexpr char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{0, 0};
  TEXTMETRIC metrics{};
  const bool measured = GetTextExtentPoint32(dc, kLetters, 52, &extent) && GetTextMetrics(dc, &metrics);
  SelectObject(dc, previous);
  DeleteDC(dc);
  if (!measured) return SIZE{4, 8};
  // extent.cx / 26 is twice the average letter width, and adding 1 then halving rounds it: 286
  // pixels gives 11, then 6.
  return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

RECT DialogUnitsToPixels(const RECT& units, SIZE baseUnits) {
  return RECT{Scale(units.left, baseUnits.cx, 4), Scale(units.top, baseUnits.cy, 8),
              Scale(units.right, baseUnits.cx, 4), Scale(units.bottom, baseUnits.cy, 8)};
}

}  // namespace platform::dialog

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto record = platform::dialog::FindDialog(dialog);
  if (!record || rect == nullptr) {
    // No record means the window is not a dialog; a dialog with a null rect is a bad parameter.
    SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = platform::dialog::DialogUnitsToPixels(*rect, record->baseUnits);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // Uses the stock system font rather than any dialog's font, and measures it anew on each call.
  const SIZE units = platform::dialog::MeasureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return MAKELONG(units.cx, units.cy);
}
