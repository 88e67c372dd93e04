#pragma once
// The flat vertical scroll bar the combo box's list and the list view draw
// inside their client areas: an arrow box at each end and a thumb whose
// length shows the share of the content that is visible. The geometry is
// computed once from the bar's rectangle and the scroll state, so drawing
// and hit testing always agree.

#include "platform/Gdi.h"

namespace platform {

enum class ScrollPart { None, UpArrow, PageUp, Thumb, PageDown, DownArrow };

class FlatScrollBar {
 public:
  // total units of content, page of them visible, position the first one
  // shown (0 .. total - page).
  FlatScrollBar(RECT area, int total, int page, int position);

  ScrollPart HitTest(POINT point) const;
  const RECT& Thumb() const { return thumb_; }
  // The position that puts the thumb's top at thumbTop (clamped).
  int PositionForThumbTop(int thumbTop) const;
  int MaxPosition() const { return total_ > page_ ? total_ - page_ : 0; }
  void Draw(HDC dc) const;

 private:
  RECT area_;
  RECT up_;
  RECT down_;
  RECT thumb_;
  int total_;
  int page_;
  int position_;
  int trackTop_;
  int trackLength_;
  int thumbLength_;
};

// The width of the bar: the system's vertical scroll bar width.
int ScrollBarWidth();

}  // namespace platform
