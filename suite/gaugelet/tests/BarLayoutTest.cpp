// The bar's geometry as a table: cells placed left to right, the cells that
// fit the screen, the arrows, and hit testing.
#include <gtest/gtest.h>

#include <vector>

#include "BarLayout.h"

namespace gaugelet {
namespace {

// The launcher (22 wide), n banks of 49 and the shortcuts bank (21), Small
// size, at a scale of 1 (96 dpi) or 2 (192 dpi).
std::vector<CellSize> Bar(int banks, int scale) {
  std::vector<CellSize> cells{{22 * scale, 21 * scale, 12 * scale}};
  for (int i = 0; i < banks; ++i) cells.push_back({49 * scale, 21 * scale, 12 * scale});
  cells.push_back({21 * scale, 17 * scale, 17 * scale});
  return cells;
}

struct LayoutCase {
  const char* name;
  int banks;
  int scale;
  int screen;
  int firstVisible;
  int lastFitting;
  bool leftArrow;
  bool rightArrow;
  int firstLeft;  // left edge of the first visible cell
};

class BarLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BarLayoutTable, PlacesFitsAndArrows) {
  const LayoutCase& c = GetParam();
  const std::vector<CellSize> cells = Bar(c.banks, c.scale);
  const BarLayout layout = LayOutBar(cells, c.firstVisible, c.screen, 7 * c.scale);
  EXPECT_EQ(layout.lastFitting, c.lastFitting);
  EXPECT_EQ(layout.leftArrow, c.leftArrow);
  EXPECT_EQ(layout.rightArrow, c.rightArrow);
  EXPECT_EQ(layout.cells[c.firstVisible].whole.left, c.firstLeft);
  // Cells follow one another without gaps; the gauge and text areas split
  // each cell at its gauge height.
  for (int i = c.firstVisible + 1; i < static_cast<int>(cells.size()); ++i)
    EXPECT_EQ(layout.cells[i].whole.left, layout.cells[i - 1].whole.right) << i;
  for (int i = c.firstVisible; i < static_cast<int>(cells.size()); ++i) {
    EXPECT_EQ(layout.cells[i].gauge.bottom, cells[i].top) << i;
    EXPECT_EQ(layout.cells[i].text.bottom, cells[i].top + cells[i].bottom) << i;
  }
  // Every fitting cell is on the screen, clear of a right arrow.
  const int limit = c.screen - (layout.rightArrow ? 7 * c.scale : 0);
  EXPECT_LE(layout.cells[layout.lastFitting].whole.right, limit);
}

INSTANTIATE_TEST_SUITE_P(Bars, BarLayoutTable,
                         ::testing::Values(
                             // Launcher and shortcuts only: everything fits.
                             LayoutCase{"NoBanks", 0, 1, 240, 0, 1, false, false, 0},
                             // Four banks: 22 + 196 + 21 = 239 fits a 240 screen.
                             LayoutCase{"FourBanksFit", 4, 1, 240, 0, 5, false, false, 0},
                             LayoutCase{"FourBanksFitAt192", 4, 2, 480, 0, 5, false, false, 0},
                             // Six banks (337) on 240: cells fit up to 233; 22 + 4 x 49 = 218.
                             LayoutCase{"SixBanksScroll", 6, 1, 240, 0, 4, false, true, 0},
                             LayoutCase{"SixBanksScrollAt192", 6, 2, 480, 0, 4, false, true, 0},
                             // Scrolled by one: the left arrow's room comes first.
                             LayoutCase{"ScrolledOne", 6, 1, 240, 1, 4, true, true, 7},
                             // Scrolled by three the rest fits: 7 + 4 x 49 + 21 = 224.
                             LayoutCase{"ScrolledToEnd", 6, 1, 240, 3, 7, true, false, 7},
                             // Landscape: 337 does not fit 320, and 22 + 6 x 49 = 316 would sit
                             // under the right arrow (313).
                             LayoutCase{"Landscape", 6, 1, 320, 0, 5, false, true, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(BarLayout, HeightIsTheLauncherCellsOrFiftyWithoutCells) {
  EXPECT_EQ(BarHeight(Bar(2, 1), 50), 33);
  EXPECT_EQ(BarHeight({}, 50), 50);
}

TEST(BarLayout, CellAtFindsOnlyVisibleFittingCells) {
  const std::vector<CellSize> cells = Bar(6, 1);
  const BarLayout layout = LayOutBar(cells, 1, 240, 7);
  EXPECT_EQ(CellAt(layout, 1, 3, 10), -1);    // under the left arrow
  EXPECT_EQ(CellAt(layout, 1, 7, 10), 1);     // first visible bank
  EXPECT_EQ(CellAt(layout, 1, 56, 10), 2);    // the next one
  EXPECT_EQ(CellAt(layout, 1, 235, 10), -1);  // beyond the last fitting cell
  EXPECT_EQ(CellAt(layout, 1, 10, 40), -1);   // below the bar
}

TEST(BarLayout, ArrowBandsSitAtTheEdges) {
  const RECT left = ArrowRect(false, 240, 8, 7, 15);
  const RECT right = ArrowRect(true, 240, 8, 7, 15);
  EXPECT_EQ(left.left, 0);
  EXPECT_EQ(left.right, 7);
  EXPECT_EQ(right.left, 233);
  EXPECT_EQ(right.right, 240);
  EXPECT_EQ(right.bottom, 23);
}

}  // namespace
}  // namespace gaugelet
