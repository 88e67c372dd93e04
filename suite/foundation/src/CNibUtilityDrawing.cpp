// The drawing members of CNibUtility: labels, the two gradient rules, the
// gradient panel and the striped window background.
#include <platform/Gdi.h>
#include <platform/Window.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "GdiObjects.h"
#include "foundation/CNibUtility.h"

namespace {

int ClampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

int TextLength(LPCWSTR text) { return ClampToInt(static_cast<std::int64_t>(std::char_traits<char16_t>::length(text))); }

// Draws text with the DC's current font, anchored at x by align; y is the
// top of the text.
void DrawAnchoredText(HDC hdc, int x, int y, LPCWSTR text, int align) {
  const int length = TextLength(text);
  if (length == 0) return;
  SIZE size{};
  if (!GetTextExtentPoint32(hdc, text, length, &size)) return;
  std::int64_t anchor = x;
  if (align == 1) {
    anchor -= size.cx / 2;
  } else if (align != 0) {
    anchor -= size.cx;
  }
  ExtTextOut(hdc, ClampToInt(anchor), y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

// A channel's value: each product truncated toward zero on its own, the
// low 8 bits of the sum kept.
BYTE Channel(BYTE a, double weightA, BYTE b, double weightB) {
  const int sum = static_cast<int>(a * weightA) + static_cast<int>(b * weightB);
  return static_cast<BYTE>(sum & 0xFF);
}

// Row i of n of the vertical rule: from weighted by sin(1 - f), to by
// sin(f), f = i / n in single precision and the sines in double precision.
COLORREF VerticalColour(std::int64_t i, std::int64_t n, COLORREF from, COLORREF to) {
  const float f = static_cast<float>(i) / static_cast<float>(n);
  const float rest = 1.0f - f;
  const double fromWeight = std::sin(static_cast<double>(rest));
  const double toWeight = std::sin(static_cast<double>(f));
  return RGB(Channel(GetRValue(from), fromWeight, GetRValue(to), toWeight),
             Channel(GetGValue(from), fromWeight, GetGValue(to), toWeight),
             Channel(GetBValue(from), fromWeight, GetBValue(to), toWeight));
}

// Column i of n of the horizontal rule: to weighted by f = i / n, from by
// t = 1 - f, both in single precision, the products in double precision.
COLORREF HorizontalColour(std::int64_t i, std::int64_t n, COLORREF from, COLORREF to) {
  const float f = static_cast<float>(i) / static_cast<float>(n);
  const float t = 1.0f - f;
  return RGB(Channel(GetRValue(to), f, GetRValue(from), t), Channel(GetGValue(to), f, GetGValue(from), t),
             Channel(GetBValue(to), f, GetBValue(from), t));
}

// The rectangle of a gradient, in 64 bits so that no size overflows.
struct GradientArea {
  std::int64_t left, top, width, height;
};

// The part of the area that can be seen, in logical coordinates.
struct VisibleBox {
  int left, top, right, bottom;
};

// Copies the first column (across == true) or row of the box at (x, y) of
// dc over the rest of the box, in blocks that double in size. The blocks go
// through a second bitmap: a copy between two bitmaps is a plain copy of
// rows, where one inside a single bitmap must first set its source aside
// in case the two overlap. Without memory for that bitmap the blocks are
// copied within dc, which gives the same pixels more slowly.
void ReplicateLine(HDC dc, int x, int y, int width, int height, bool across) {
  const int length = across ? width : height;
  const foundation::MemoryDc scratch(dc);
  const foundation::GdiObject<HBITMAP> bitmap(scratch ? CreateCompatibleBitmap(dc, width, height) : nullptr);
  const foundation::Selection selected(scratch.Get(), bitmap.Get());
  if (!selected) {
    for (int done = 1; done < length; done += std::min(done, length - done)) {
      const int count = std::min(done, length - done);
      if (across) {
        BitBlt(dc, x + done, y, count, height, dc, x, y, SRCCOPY);
      } else {
        BitBlt(dc, x, y + done, width, count, dc, x, y, SRCCOPY);
      }
    }
    return;
  }
  // The scratch bitmap holds the first `done` lines, as dc does.
  if (across) {
    BitBlt(scratch.Get(), 0, 0, 1, height, dc, x, y, SRCCOPY);
  } else {
    BitBlt(scratch.Get(), 0, 0, width, 1, dc, x, y, SRCCOPY);
  }
  for (int done = 1; done < length;) {
    const int count = std::min(done, length - done);
    if (across) {
      BitBlt(dc, x + done, y, count, height, scratch.Get(), 0, 0, SRCCOPY);
      if (done + count < length) BitBlt(scratch.Get(), done, 0, count, height, dc, x + done, y, SRCCOPY);
    } else {
      BitBlt(dc, x, y + done, width, count, scratch.Get(), 0, 0, SRCCOPY);
      if (done + count < length) BitBlt(scratch.Get(), 0, done, width, count, dc, x, y + done, SRCCOPY);
    }
    done += count;
  }
}

// Draws the visible box of the gradient into dc, whose logical (0, 0) is
// the gradient's (originX, originY): one pixel per row (or column) along
// the box's first column (or row), then block copies of that line across
// the box.
void DrawGradient(HDC dc, int originX, int originY, const GradientArea& area, const VisibleBox& box, COLORREF from,
                  COLORREF to, bool vertical) {
  const int x = box.left - originX;
  const int y = box.top - originY;
  if (vertical) {
    for (int row = box.top; row < box.bottom; ++row) {
      SetPixel(dc, x, row - originY, VerticalColour(row - area.top, area.height, from, to));
    }
  } else {
    for (int column = box.left; column < box.right; ++column) {
      SetPixel(dc, column - originX, y, HorizontalColour(column - area.left, area.width, from, to));
    }
  }
  ReplicateLine(dc, x, y, box.right - box.left, box.bottom - box.top, vertical);
}

}  // namespace

void CNibUtility::DrawLabel(int x, int y, int height, int weight, LPCWSTR faceName, LPCWSTR text, HDC hdc,
                            COLORREF colour, int align, int angle, BOOL clearType) const {
  if (hdc == nullptr || text == nullptr) return;
  LOGFONT logFont{};
  logFont.lfHeight = height;
  logFont.lfWidth = 0;
  logFont.lfEscapement = ClampToInt(static_cast<std::int64_t>(angle) * 10);
  logFont.lfOrientation = logFont.lfEscapement;
  logFont.lfWeight = weight;
  logFont.lfItalic = FALSE;
  logFont.lfUnderline = FALSE;
  logFont.lfStrikeOut = FALSE;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = clearType ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
  logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  if (faceName != nullptr) {
    const std::size_t length = std::char_traits<char16_t>::length(faceName);
    std::copy_n(faceName, std::min<std::size_t>(length, LF_FACESIZE - 1), logFont.lfFaceName);
  }
  const foundation::GdiObject<HFONT> font(CreateFontIndirect(&logFont));
  if (!font) return;
  const foundation::Selection selected(hdc, font.Get());
  if (!selected) return;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, colour);
  DrawAnchoredText(hdc, x, y, text, align);
}

void CNibUtility::DrawLabelWithFont(int x, int y, LPCWSTR text, HDC hdc, HFONT font, COLORREF colour, int align) const {
  if (hdc == nullptr || text == nullptr || font == nullptr) return;
  const foundation::Selection selected(hdc, font);
  if (!selected) return;
  SetBkMode(hdc, TRANSPARENT);
  const COLORREF previousColour = SetTextColor(hdc, colour);
  DrawAnchoredText(hdc, x, y, text, align);
  if (previousColour != CLR_INVALID) SetTextColor(hdc, previousColour);
}

void CNibUtility::GradientFill(HDC hdc, int left, int top, int right, int bottom, COLORREF from, COLORREF to,
                               BOOL vertical) const {
  if (hdc == nullptr) return;
  const GradientArea area{left, top, static_cast<std::int64_t>(right) - left, static_cast<std::int64_t>(bottom) - top};
  if (area.width <= 0 || area.height <= 0) return;
  // Only the rows and columns inside the clip box are computed, so that a
  // rectangle reaching far off the bitmap costs no more than its visible
  // part. When the rectangle's own first column (or row) is clipped away,
  // the first visible one carries the pixels that are copied across, which
  // gives the same picture.
  RECT clip{};
  const int clipType = GetClipBox(hdc, &clip);
  if (clipType == ERROR || clipType == NULLREGION) return;
  const VisibleBox box{std::max(left, clip.left), std::max(top, clip.top), std::min(right, clip.right),
                       std::min(bottom, clip.bottom)};
  if (box.right <= box.left || box.bottom <= box.top) return;
  if (clipType == SIMPLEREGION) {
    DrawGradient(hdc, 0, 0, area, box, from, to, vertical != FALSE);
    return;
  }
  // A clip with holes could hide the line that the copies start from, so
  // the gradient is drawn whole into a bitmap of the box's size and copied
  // through the clip.
  const foundation::MemoryDc scratch(hdc);
  const foundation::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(hdc, box.right - box.left, box.bottom - box.top));
  if (!scratch || !bitmap) return;
  const foundation::Selection selected(scratch.Get(), bitmap.Get());
  if (!selected) return;
  DrawGradient(scratch.Get(), box.left, box.top, area, box, from, to, vertical != FALSE);
  BitBlt(hdc, box.left, box.top, box.right - box.left, box.bottom - box.top, scratch.Get(), 0, 0, SRCCOPY);
}

void CNibUtility::GradientHorizontal(HDC hdc, int left, int top, int right, int bottom, COLORREF from,
                                     COLORREF to) const {
  GradientFill(hdc, left, top, right, bottom, from, to, FALSE);
}

void CNibUtility::DrawPanel(HDC hdc, int left, int top, int right, int bottom, HPEN bodyPen, HPEN outlinePen,
                            HBRUSH brush) const {
  if (hdc == nullptr) return;
  const int l = ClampToInt(static_cast<std::int64_t>(left) + 3);
  const int t = ClampToInt(static_cast<std::int64_t>(top) + 1);
  const int r = ClampToInt(static_cast<std::int64_t>(right) - 3);
  const int b = ClampToInt(static_cast<std::int64_t>(bottom) - 3);
  const foundation::Selection body(hdc, bodyPen);
  const foundation::Selection fill(hdc, brush);
  Rectangle(hdc, l, t, r, b);
  GradientFill(hdc, l, t, r, b, RGB(169, 169, 121), RGB(255, 255, 255), FALSE);
  const foundation::Selection outline(hdc, outlinePen);
  const POINT corners[5] = {{l, b}, {r, b}, {r, t}, {l, t}, {l, b}};
  Polyline(hdc, corners, 5);
}

void CNibUtility::DrawStripes(HDC hdc, HWND window, COLORREF a1, COLORREF a2, COLORREF b1, COLORREF b2) const {
  RECT client{};
  if (hdc == nullptr || !GetClientRect(window, &client)) return;
  constexpr int kStripeWidth = 176;
  constexpr int kPatternRows = 4;
  GradientHorizontal(hdc, 0, 0, kStripeWidth, 2, a1, a2);
  GradientHorizontal(hdc, 0, 2, kStripeWidth, kPatternRows, b1, b2);
  // The rows done so far are copied below themselves, doubling each time:
  // every row ends as the pattern row it falls on, in a few copies.
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  for (int filled = kPatternRows; filled < height; filled *= 2) {
    BitBlt(hdc, 0, filled, width, std::min(filled, height - filled), hdc, 0, 0, SRCCOPY);
  }
}
