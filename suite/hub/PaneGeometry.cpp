/*
 * Computes, in dpi-scaled pixels, where the pane and its parts lie in either orientation. In
 * landscape the pane is a column to the right of the 240-wide feature area and shows 5 tabs, one
 * per row. In portrait it is a band below the 214-high feature area and shows 6 tabs in three
 * columns of two rows. Every placement, hit test and scroll takes the caller's firstVisible and
 * keeps it within 0..MaxFirstVisible.
 */
#include "PaneGeometry.h"

#include <platform/VirtualKeys.h>

#include <algorithm>

#include "contracts/HubTabs.h"
#include "foundation/DpiScale.h"

namespace {

// Landscape hit testing: an edge above the first icon, then icons with gaps.
constexpr int kEdge = 11;
constexpr int kIcon = 32;
constexpr int kGap = 8;
// Portrait hit testing: a margin left of the first column, columns a pitch
// of 40 + 32 wide, rows 40 high.
constexpr int kMargin = 11;
constexpr int kRowHeight = 40;

}  // namespace

// Acts only when the client height is one of the two heights left over after the shell reserves
// room for a menu bar. The window then starts 26 below the top and grows by 26. At a scale of 1, a
// frame 268 high gives a top of 26 and a bottom of 26 + 268 + 26 = 320.
std::optional<RECT> FrameReclaimingMenuBar(const RECT& frame, int clientHeight) {
  if (clientHeight != DpiScale(268) && clientHeight != DpiScale(188)) return std::nullopt;
  const int top = DpiScale(26);
  return RECT{frame.left, top, frame.right, top + (frame.bottom - frame.top) + DpiScale(26)};
}

PaneOrientation PaneGeometry::CurrentOrientation() {
  return IsLandscape() ? PaneOrientation::kLandscape : PaneOrientation::kPortrait;
}

int PaneGeometry::VisibleCount() const { return orientation_ == PaneOrientation::kLandscape ? 5 : 6; }

// With the eight tabs, this is 3 in landscape and 2 in portrait.
int PaneGeometry::MaxFirstVisible() const { return kTabCount - VisibleCount(); }

// Landscape: x 240..360 and y 0..214; portrait: x 0..240 and y 214..334 (in scaled units).
RECT PaneGeometry::PaneRect() const {
  if (orientation_ == PaneOrientation::kLandscape) {
    return RECT{DpiScale(240), 0, DpiScale(240) + DpiScale(120), DpiScale(214)};
  }
  return RECT{0, DpiScale(214), DpiScale(240), DpiScale(214) + DpiScale(120)};
}

PaneTabPlace PaneGeometry::TabPlace(int v) const {
  PaneTabPlace place{};
  if (orientation_ == PaneOrientation::kLandscape) {
    place.icon = POINT{DpiScale(4), DpiScale(11) + DpiScale(40) * v};
    place.labelX = DpiScale(56);
    place.line1Top = DpiScale(12) + DpiScale(40) * v;
    place.line2Top = DpiScale(26) + DpiScale(40) * v;
    place.cell = RECT{0, DpiScale(10) + DpiScale(40) * v, DpiScale(80), DpiScale(44) + DpiScale(40) * v};
    return place;
  }
  // Portrait fills each column top row first: visible index 3 is column 1, row 1, so its icon lies
  // at (11 + 72, 4 + 40) = (83, 44).
  const int column = v / 2;
  const int row = v % 2;
  place.icon = POINT{DpiScale(11) + DpiScale(72) * column, DpiScale(4) + DpiScale(40) * row};
  place.labelX = DpiScale(63) + DpiScale(72) * column;
  place.line1Top = DpiScale(5) + DpiScale(40) * row;
  place.line2Top = DpiScale(18) + DpiScale(40) * row;
  place.cell = RECT{DpiScale(11) + DpiScale(72) * column, DpiScale(40) * row, DpiScale(83) + DpiScale(72) * column,
                    DpiScale(40) * (row + 1)};
  return place;
}

PaneArrow PaneGeometry::BackArrow(int firstVisible) const {
  const POINT at =
      orientation_ == PaneOrientation::kLandscape ? POINT{DpiScale(30), DpiScale(2)} : POINT{DpiScale(2), DpiScale(30)};
  // The back arrow shows only when tabs are hidden before the first visible one; the forward arrow
  // only when more can be scrolled into view.
  return PaneArrow{firstVisible > 0, at};
}

PaneArrow PaneGeometry::ForwardArrow(int firstVisible) const {
  const POINT at = orientation_ == PaneOrientation::kLandscape ? POINT{DpiScale(30), DpiScale(202)}
                                                               : POINT{DpiScale(228), DpiScale(30)};
  return PaneArrow{firstVisible < MaxFirstVisible(), at};
}

PaneHit PaneGeometry::HitTest(int x, int y) const {
  using Kind = PaneHit::Kind;
  const int edge = DpiScale(kEdge);
  const int icon = DpiScale(kIcon);
  const int gap = DpiScale(kGap);
  if (orientation_ == PaneOrientation::kLandscape) {
    // Landscape ignores x. Above y 11 is back; tab v runs up to 11 + (v + 1) * 32 + v * 8, so a
    // gap counts as the next tab (v 0 ends at 43, v 1 at 83). From y 203 on is forward.
    if (y < edge) return PaneHit{Kind::kBack, 0};
    for (int v = 0; v < 5; ++v) {
      if (y < edge + (v + 1) * icon + v * gap) return PaneHit{Kind::kTab, v};
    }
    return PaneHit{Kind::kForward, 0};
  }
  const int margin = DpiScale(kMargin);
  const int pitch = DpiScale(40) + DpiScale(32);
  if (x < margin) return PaneHit{Kind::kBack, 0};
  if (x > 3 * pitch + margin) return PaneHit{Kind::kForward, 0};
  // Between the third column's end and the forward zone nothing is hit, so
  // a tap that just misses the arrow neither scrolls nor opens a tab.
  if (x >= 3 * pitch) return PaneHit{};
  const int row = y < DpiScale(kRowHeight) ? 0 : 1;
  // Columns are measured from x 0, not from the margin, so x 11..71 is column 0. For example, x
  // 100, y 50 gives column 1, row 1, visible index 3.
  const int column = x / pitch;
  return PaneHit{Kind::kTab, 2 * column + row};
}

int PaneGeometry::Clamp(int firstVisible) const { return std::clamp(firstVisible, 0, MaxFirstVisible()); }

int PaneGeometry::Scroll(int firstVisible, int steps) const { return Clamp(firstVisible + steps); }

int PaneGeometry::ScrollByTap(int firstVisible, PaneHit::Kind direction) const {
  // A tap scrolls one row in landscape and one two-tab column in portrait; Scroll clamps, so
  // portrait goes 0, 2 and stops.
  const int step = orientation_ == PaneOrientation::kLandscape ? 1 : 2;
  if (direction == PaneHit::Kind::kBack) return Scroll(firstVisible, -step);
  if (direction == PaneHit::Kind::kForward) return Scroll(firstVisible, step);
  return firstVisible;
}

PaneKeyResult PaneGeometry::ApplyKey(UINT virtualKey, PaneSelection* selection) const {
  const bool landscape = orientation_ == PaneOrientation::kLandscape;
  switch (virtualKey) {
    case VK_RETURN:
      return PaneKeyResult::kActivate;
    case VK_LEFT:
      // Left and Right move by one tab within 0..kTabCount-1 and scroll only when the selection
      // leaves the visible range. In portrait, firstVisible 0 with selected 5 becomes selected 6,
      // and since 6 >= 0 + 6 firstVisible becomes 2.
      selection->selected = std::max(selection->selected - 1, 0);
      if (selection->selected < selection->firstVisible) {
        selection->firstVisible = Scroll(selection->firstVisible, landscape ? -1 : -2);
      }
      return PaneKeyResult::kMoved;
    case VK_RIGHT:
      selection->selected = std::min(selection->selected + 1, kTabCount - 1);
      if (selection->selected >= selection->firstVisible + VisibleCount()) {
        selection->firstVisible = Scroll(selection->firstVisible, landscape ? 1 : 2);
      }
      return PaneKeyResult::kMoved;
    default:
      return PaneKeyResult::kIgnored;
  }
}
