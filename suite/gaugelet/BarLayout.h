#pragma once
// The bar's geometry as pure functions: where each cell goes, which cells
// fit the screen, where the scroll arrows are and how high the bar is. All
// lengths are device pixels; the caller scales the 96-dpi numbers.

#include <platform/GdiTypes.h>

#include <span>
#include <vector>

namespace gaugelet {

// What layout needs of one cell's bank. A cell without a bank (its kind has
// no bank in this build, or it could not be made) is width 49 (scaled) and
// draws nothing.
struct CellSize {
  int width = 0;
  int top = 0;     // gauge area height
  int bottom = 0;  // text line height
};

struct CellRects {
  RECT whole{};
  RECT gauge{};
  RECT text{};
};

struct BarLayout {
  std::vector<CellRects> cells;  // by cell index; cells before the first visible one are empty
  int lastFitting = -1;
  bool leftArrow = false;
  bool rightArrow = false;
};

// Lays the cells out from firstVisible on. arrowRoom is the room kept for a
// scroll arrow (7 at 96 dpi): the first cell starts after it when cells are
// scrolled away on the left, and the cells that fit leave it free on the
// right when not all of them fit. A cell fits when its right edge is within
// the screen less that room.
BarLayout LayOutBar(std::span<const CellSize> cells, int firstVisible, int screenWidth, int arrowRoom);

// The bar's height: the launcher cell's gauge and text heights, or
// emptyHeight when there are no cells.
int BarHeight(std::span<const CellSize> cells, int emptyHeight);

// The band of a scroll arrow: bandWidth wide at the left or right edge,
// bandHeight high from bandTop.
RECT ArrowRect(bool right, int screenWidth, int bandTop, int bandWidth, int bandHeight);

// Whether a point lies in a rectangle (left and top inside, right and
// bottom outside).
inline bool Contains(const RECT& rect, POINT at) {
  return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

// Which cell holds x, among the cells from firstVisible through lastFitting;
// -1 for none.
int CellAt(const BarLayout& layout, int firstVisible, int x, int y);

}  // namespace gaugelet
