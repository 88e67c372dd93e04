#pragma once
// A vertical scroll bar in a window's frame (the strip WS_VSCROLL keeps
// beside the client area): its parts, what the pen hits, and how it looks.
// The flat handheld look: arrow boxes at both ends, a framed thumb whose
// length shows the share of the content in view.

#include "platform/Gdi.h"

namespace platform::controls {

struct ScrollRange {
  int total = 0;     // units of content (lines)
  int page = 1;      // units in view
  int position = 0;  // the first unit in view, 0..total - page
  int Largest() const { return total > page ? total - page : 0; }
};

class FrameScrollBar {
 public:
  enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

  // bar in window coordinates.
  FrameScrollBar(const RECT& bar, const ScrollRange& range) : bar_(bar), range_(range) {}

  RECT Bar() const { return bar_; }
  RECT UpArrow() const;
  RECT DownArrow() const;
  RECT Thumb() const;
  Part HitTest(POINT point) const;
  // The position that puts the thumb's top at thumbTop.
  int PositionForThumbTop(int thumbTop) const;
  void Draw(HDC windowDc, bool enabled) const;

 private:
  int ArrowSize() const;
  RECT bar_;
  ScrollRange range_;
};

}  // namespace platform::controls
