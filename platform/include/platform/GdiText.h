#pragma once
// Fonts and text. Every face is drawn with the Tahoma-compatible fonts of
// the device; an unknown face name falls back to them.
//
// A positive lfHeight is the cell height (ascent + descent), a negative one
// the character height (pixels per em). Default-quality text uses the fonts'
// one-bit bitmaps where the size has them; ClearType and antialiased quality,
// sizes without bitmaps, a width and any escapement use antialiased outlines.
// Measuring always uses the same glyphs as drawing.

#include "platform/GdiTypes.h"

HFONT CreateFontIndirect(const LOGFONT* font);

UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// count is in characters; -1 is not accepted (the handheld's TextOut takes
// an exact count).
BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count);
// ETO_OPAQUE fills rect with the background colour, ETO_CLIPPED confines the
// text to rect; dx, when given, holds each character's advance.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
// count -1 means up to the terminator. Returns the height of the text, or
// with DT_VCENTER/DT_BOTTOM the offset from rect->top to its bottom; 0 on
// failure. DT_CALCRECT only measures, setting rect's right and bottom.
int DrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, LPSIZE size);
// How many characters fit in maxExtent (when fit is given) and the extent
// after each character (when extents is given).
BOOL GetTextExtentExPoint(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT extents, LPSIZE size);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
int GetTextFace(HDC dc, int count, LPWSTR face);

// Calls proc once per family (family NULL) or once per style of the named
// family; returns the last value proc returned, or 1 when it was never
// called.
int EnumFontFamilies(HDC dc, LPCWSTR family, FONTENUMPROC proc, LPARAM lParam);
