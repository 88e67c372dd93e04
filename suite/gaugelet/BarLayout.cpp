/*
 * Places the cells left to right from the first visible one, then checks which of them fit the
 * screen, and that decides both scroll arrows. Hit-testing only considers the cells that fit.
 */
#include "BarLayout.h"

namespace gaugelet {

BarLayout LayOutBar(std::span<const CellSize> cells, int firstVisible, int screenWidth, int arrowRoom) {
  BarLayout layout;
  const int count = static_cast<int>(cells.size());
  layout.cells.resize(cells.size());
  // An empty list, or a first visible cell out of range, gives no fitting cell (-1) and no arrows.
  if (count == 0 || firstVisible < 0 || firstVisible >= count) return layout;
  layout.leftArrow = firstVisible > 0;
  const int start = layout.leftArrow ? arrowRoom : 0;
  int x = start;
  for (int i = firstVisible; i < count; ++i) {
    const CellSize& cell = cells[i];
    const int height = cell.top + cell.bottom;
    layout.cells[i] = CellRects{RECT{x, 0, x + cell.width, height}, RECT{x, 0, x + cell.width, cell.top},
                                RECT{x, cell.top, x + cell.width, height}};
    x += cell.width;
  }
  const bool allFit = x <= screenWidth;
  const int limit = allFit ? screenWidth : screenWidth - arrowRoom;
  // The first visible cell always counts as fitting, even when it is wider than the screen.
  // Example: screen 240, arrow room 7, first visible cell 1 of six 49-wide cells. Cells 1 to 5 end
  // at 56, 105, 154, 203 and 252. Since 252 passes 240, the limit becomes 233, so cell 4 is the
  // last that fits and the right arrow shows.
  layout.lastFitting = firstVisible;
  for (int i = firstVisible; i < count; ++i) {
    if (layout.cells[i].whole.right > limit) break;
    layout.lastFitting = i;
  }
  layout.rightArrow = layout.lastFitting < count - 1;
  return layout;
}

int BarHeight(std::span<const CellSize> cells, int emptyHeight) {
  if (cells.empty()) return emptyHeight;
  // The launcher cell comes first, so its heights set the height of the whole bar.
  return cells.front().top + cells.front().bottom;
}

RECT ArrowRect(bool right, int screenWidth, int bandTop, int bandWidth, int bandHeight) {
  const int left = right ? screenWidth - bandWidth : 0;
  return RECT{left, bandTop, left + bandWidth, bandTop + bandHeight};
}

int CellAt(const BarLayout& layout, int firstVisible, int x, int y) {
  for (int i = firstVisible; i <= layout.lastFitting && i < static_cast<int>(layout.cells.size()); ++i) {
    const RECT& r = layout.cells[i].whole;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

}  // namespace gaugelet
