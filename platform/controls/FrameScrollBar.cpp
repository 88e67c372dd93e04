/*
 * Lays out, hit-tests and paints a vertical scroll bar inside bar_, driven by range_. Square arrow
 * boxes sit at the top and bottom, and the thumb moves along the track between them. Thumb is the
 * single source of the thumb's geometry, which HitTest, PositionForThumbTop and Draw all derive
 * from. When the page covers the whole total, the thumb has zero height, which disables paging and
 * dragging and hides it.
 */
#include "controls/FrameScrollBar.h"

#include <algorithm>

#include "controls/ControlDrawing.h"

namespace platform::controls {
namespace {

bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void Arrow(HDC dc, const RECT& box, bool up, COLORREF color) {
  const LONG width = box.right - box.left;
  const LONG height = box.bottom - box.top;
  const LONG cx = box.left + width / 2;
  // Half-width of the arrow triangle, never below 2 pixels so tiny boxes still show a mark.
  const LONG half = std::max<LONG>(2, width / 4);
  const LONG cy = box.top + height / 2;
  const LONG tip = up ? cy - half / 2 - 1 : cy + half / 2 + 1;
  const LONG base = up ? cy + half / 2 + 1 : cy - half / 2 - 1;
  const POINT points[] = {{cx - half, base}, {cx + half, base}, {cx, tip}};
  // The brush is deselected before DeleteObject, because a GDI object still selected into the DC
  // should not be deleted.
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, points, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

}  // namespace

int FrameScrollBar::ArrowSize() const {
  const int width = bar_.right - bar_.left;
  // Arrows are square at the bar's width but shrink to half the height on a short bar so the two
  // never overlap. Example: width 13, height 20 gives 10.
  return std::min<int>(width, (bar_.bottom - bar_.top) / 2);
}

RECT FrameScrollBar::UpArrow() const { return RECT{bar_.left, bar_.top, bar_.right, bar_.top + ArrowSize()}; }

RECT FrameScrollBar::DownArrow() const { return RECT{bar_.left, bar_.bottom - ArrowSize(), bar_.right, bar_.bottom}; }

RECT FrameScrollBar::Thumb() const {
  const LONG trackTop = UpArrow().bottom;
  const LONG trackLength = DownArrow().top - trackTop;
  // Not scrollable, or no track left: a zero-height thumb at the track top.
  if (range_.total <= range_.page || trackLength <= 0) return RECT{bar_.left, trackTop, bar_.right, trackTop};
  // Length is the page's share of the track, at least 8 scaled pixels and at most the whole track.
  // Example: track 100, page 20, total 200 gives 10.
  const LONG length = std::min<LONG>(
      std::max<LONG>(trackLength * range_.page / std::max(range_.total, 1), ScaleToScreen(8)), trackLength);
  const LONG travel = trackLength - length;
  // The top moves in proportion to position over range_.Largest(); max with 1 avoids division by
  // zero.
  const LONG top = trackTop + travel * range_.position / std::max(range_.Largest(), 1);
  return RECT{bar_.left, top, bar_.right, top + length};
}

FrameScrollBar::Part FrameScrollBar::HitTest(POINT point) const {
  if (!Contains(bar_, point)) return Part::None;
  if (Contains(UpArrow(), point)) return Part::LineUp;
  if (Contains(DownArrow(), point)) return Part::LineDown;
  const RECT thumb = Thumb();
  // A zero-height thumb means the track is inert.
  if (thumb.bottom == thumb.top) return Part::None;
  if (point.y < thumb.top) return Part::PageUp;
  if (point.y >= thumb.bottom) return Part::PageDown;
  return Part::Thumb;
}

int FrameScrollBar::PositionForThumbTop(int thumbTop) const {
  const RECT thumb = Thumb();
  const LONG trackTop = UpArrow().bottom;
  const LONG travel = (DownArrow().top - trackTop) - (thumb.bottom - thumb.top);
  if (travel <= 0) return 0;
  const LONG offset = std::clamp<LONG>(thumbTop - trackTop, 0, travel);
  // Inverts Thumb's mapping, adding travel/2 to round to the nearest position. Example: travel 90,
  // Largest 180, offset 45 gives 90.
  return static_cast<int>((offset * range_.Largest() + travel / 2) / travel);
}

void FrameScrollBar::Draw(HDC dc, bool enabled) const {
  // When disabled or not scrollable, the arrows are drawn grey and no thumb is drawn.
  const bool scrolls = enabled && range_.total > range_.page;
  FillSolid(dc, bar_, COLOR_SCROLLBAR);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  const COLORREF arrow = GetSysColor(scrolls ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
  const int line = ScaleToScreen(1);
  for (const RECT& box : {UpArrow(), DownArrow()}) {
    FillSolid(dc, box, COLOR_WINDOW);
    FrameSolid(dc, box, line, frame);
  }
  Arrow(dc, UpArrow(), true, arrow);
  Arrow(dc, DownArrow(), false, arrow);
  if (!scrolls) return;
  const RECT thumb = Thumb();
  FillSolid(dc, thumb, COLOR_BTNFACE);
  FrameSolid(dc, thumb, line, frame);
}

}  // namespace platform::controls
