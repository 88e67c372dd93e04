/*
 * Lays out and draws a flat vertical scroll bar from its rectangle and a scroll state of total,
 * page and position. The constructor works out the arrow boxes, track and thumb once; HitTest,
 * PositionForThumbTop and Draw only read them, so a new bar must be built whenever the state or
 * rectangle changes. A thumb length of 0 marks a bar with nothing to scroll.
 */
#include "controls/ScrollBarDrawing.h"

#include <algorithm>

#include "controls/ControlMetrics.h"
#include "window/RectMath.h"

namespace platform {
namespace {

// A solid triangle pointing up or down, centred in box.
void DrawArrow(HDC dc, const RECT& box, bool up, COLORREF color) {
  // E.g. a 16-pixel box gives half 4 and 3 rows, 1, 3 and 5 pixels wide for an up arrow.
  const int half = std::max(2, (box.right - box.left) / 4);
  const int centreX = (box.left + box.right) / 2;
  const int centreY = (box.top + box.bottom) / 2;
  const int rows = half / 2 + 1;
  for (int row = 0; row < rows; ++row) {
    const int width = up ? row : rows - 1 - row;
    const int y = centreY - rows / 2 + row;
    FillSolid(dc, RECT{centreX - width, y, centreX + width + 1, y + 1}, color);
  }
}

}  // namespace

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

FlatScrollBar::FlatScrollBar(RECT area, int total, int page, int position)
    : area_(area), total_(std::max(total, 0)), page_(std::max(page, 1)), position_(position) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // The arrow boxes are square but never taller than half the bar, so they cannot overlap in a
  // short bar.
  const int arrow = std::min(width, height / 2);
  up_ = RECT{area.left, area.top, area.right, area.top + arrow};
  down_ = RECT{area.left, area.bottom - arrow, area.right, area.bottom};
  trackTop_ = up_.bottom;
  trackLength_ = std::max(0, down_.top - up_.bottom);
  const int maxPosition = MaxPosition();
  position_ = std::clamp(position_, 0, maxPosition);
  if (maxPosition == 0 || trackLength_ == 0) {
    thumbLength_ = 0;
    thumb_ = RECT{area.left, trackTop_, area.right, trackTop_};
    return;
  }
  const int minimum = std::min(trackLength_, ScaleToScreen(8));
  thumbLength_ =
      std::clamp(static_cast<int>(static_cast<long long>(trackLength_) * page_ / total_), minimum, trackLength_);
  const int travel = trackLength_ - thumbLength_;
  // E.g. travel 80, position 20, maximum 40 puts the thumb 40 pixels down the track.
  const int top = trackTop_ + static_cast<int>(static_cast<long long>(travel) * position_ / maxPosition);
  thumb_ = RECT{area.left, top, area.right, top + thumbLength_};
}

ScrollPart FlatScrollBar::HitTest(POINT point) const {
  if (!RectContains(area_, point)) return ScrollPart::None;
  if (RectContains(up_, point)) return ScrollPart::UpArrow;
  if (RectContains(down_, point)) return ScrollPart::DownArrow;
  // Without a thumb, taps on the track do nothing.
  if (thumbLength_ == 0) return ScrollPart::None;
  if (point.y < thumb_.top) return ScrollPart::PageUp;
  if (point.y >= thumb_.bottom) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

int FlatScrollBar::PositionForThumbTop(int thumbTop) const {
  const int travel = trackLength_ - thumbLength_;
  if (travel <= 0) return 0;
  const int offset = std::clamp(thumbTop - trackTop_, 0, travel);
  // Round to the nearest position so that dragging back lands where it began.
  return static_cast<int>((static_cast<long long>(offset) * MaxPosition() + travel / 2) / travel);
}

void FlatScrollBar::Draw(HDC dc) const {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF track = RGB(224, 224, 224);
  const bool active = thumbLength_ > 0;
  FillSolid(dc, RECT{area_.left, trackTop_, area_.right, trackTop_ + trackLength_}, track);
  for (const RECT* box : {&up_, &down_}) {
    FillSolid(dc, *box, face);
    FrameFlat(dc, *box, shadow);
  }
  const COLORREF arrow = active ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
  DrawArrow(dc, up_, true, arrow);
  DrawArrow(dc, down_, false, arrow);
  if (active) {
    FillSolid(dc, thumb_, face);
    FrameFlat(dc, thumb_, shadow);
  }
  // The bar's left edge separates it from the content.
  FillSolid(dc, RECT{area_.left, area_.top, area_.left + 1, area_.bottom}, shadow);
}

}  // namespace platform
