/*
 * Small GDI text helpers that select a font, measure or draw, and then put the DC back as it was,
 * plus the StoreLook loader. The loader takes the fonts again on every Load, but makes the rotated
 * font and the pictures only once.
 */
#include "StoreLook.h"

#include <platform/Gdi.h>
#include <platform/GdiText.h>

#include <cstring>

#include "GaugeletContext.h"
#include "foundation/CNibResString.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

std::u16string StoreText(const CNibLocale& locale, UINT id) {
  // The language's own id is tried first; when that yields a null text, the English id is loaded
  // instead.
  CNibResString text(locale.LocalizedId(id));
  if (text.text == nullptr) text.Load(id);
  return text.text != nullptr ? std::u16string(text.text) : std::u16string();
}

int StoreTextWidth(HDC dc, HFONT font, const std::u16string& text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  return extent.cx;
}

void DrawStoreText(HDC dc, HFONT font, COLORREF colour, int x, int y, const std::u16string& text, TextAlign align) {
  if (align != TextAlign::kLeft) {
    const int width = StoreTextWidth(dc, font, text);
    // Centre moves x left by half the width and right by the whole width: a 60-pixel text centred
    // at 120 starts at 90.
    x -= align == TextAlign::kCentre ? width / 2 : width;
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldColour = SetTextColor(dc, colour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  ExtTextOut(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
}

StoreLook::~StoreLook() {
  // Only the rotated font belongs to the look; bold and normal are the library's and are not
  // deleted here.
  if (upright != nullptr) DeleteObject(upright);
}

void StoreLook::Load(GaugeletContext& context, HDC reference) {
  bold = context.BoldFont();
  normal = context.NormalFont();
  if (upright == nullptr) {
    LOGFONT font{};
    font.lfHeight = DpiScale(13);
    // Escapement and orientation are in tenths of a degree, so 900 turns the text a quarter turn.
    font.lfEscapement = 900;
    font.lfOrientation = 900;
    font.lfWeight = FW_NORMAL;
    // sizeof the literal includes its terminator, so the face name is copied null-terminated.
    std::memcpy(font.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
    upright = CreateFontIndirect(&font);
  }
  if (loaded) return;
  const HMODULE pictures = context.Pictures();
  LoadPicture(meter, reference, pictures, kPicStoreMeter);
  LoadPicture(bar, reference, pictures, kPicStoreBar);
  LoadPicture(cards, reference, pictures, kPicStorageCard[kBig]);
  LoadPicture(zoom, reference, pictures, kPicZoomButtons);
  LoadPicture(charge, reference, pictures, kPicCharge);
  LoadPicture(smallCards, reference, pictures, kPicStorageCard[kSmall]);
  loaded = true;
}

}  // namespace gaugelet
