#pragma once
// Sizes and fonts the common controls share: lengths given at 96 dpi and
// scaled to the screen, the font a control draws with (the one WM_SETFONT
// gave it, else the Tahoma 8-point GUI font), and that font's line height.

#include <string_view>

#include "gdi/Screen.h"
#include "platform/Gdi.h"

namespace platform {

// font, or the stock GUI font when font is null.
HFONT ControlFont(HFONT font);
// The cell height (ascent + descent) of the font; a screen DC measures it.
int FontLineHeight(HFONT font);
// The width of a line of text in the font (ControlFont of it).
int ControlTextWidth(HFONT font, std::u16string_view text);
// Draws text in rect with the given colour, transparent background, single
// line, vertically centred, clipped, ending in an ellipsis when it is too
// long; format adds DT_ flags (alignment).
void DrawControlText(HDC dc, HFONT font, LPCWSTR text, RECT rect, COLORREF color, UINT format = 0);
// A one-pixel frame inside rect.
void FrameFlat(HDC dc, const RECT& rect, COLORREF color);
void FillSolid(HDC dc, const RECT& rect, COLORREF color);

}  // namespace platform
