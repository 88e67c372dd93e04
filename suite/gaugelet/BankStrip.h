#pragma once
// The cells of the bar, their layout, scrolling and keyboard selection, and
// the painting of the whole bar. Window thread only.
//
// Cell 0 is the launcher bank and the last cell the shortcuts bank; between
// them one cell per configured slot (D0..D5 not None), in slot order, each
// pointing at its kind's bank (shared when two slots show one kind) or at
// none when this build has no bank for the kind.

#include <platform/GdiTypes.h>

#include <vector>

#include "BarLayout.h"
#include "FixedBanks.h"
#include "foundation/CNibImage.h"

namespace gaugelet {

class GaugeletContext;

class BankStrip {
 public:
  explicit BankStrip(GaugeletContext& context);

  // Makes the cells from the settings; when their number changed the
  // selection goes back to cell 0 and the bar to its start.
  void Build(HWND owner);
  // Lays the cells out for a screen width.
  void LayOut(int screenWidth);
  // The bar's height at the size of the last LayOut.
  int Height() const;
  int CellCount() const { return static_cast<int>(cells_.size()); }
  int FirstVisible() const { return firstVisible_; }
  int Selected() const { return selected_; }
  bool TextHalfSelected() const { return textHalf_; }
  const BarLayout& Layout() const { return layout_; }
  // The bank of a cell (null for an empty cell) and its slot (0-5; -1 for
  // the fixed cells).
  Bank* BankAt(int cell) const { return cells_[cell].bank; }
  int SlotAt(int cell) const { return cells_[cell].slot; }

  void SetFont(HFONT font, COLORREF text);
  void LoadArrows(HDC reference);

  // Paints the bar into dc (an off-screen bitmap of the client's size):
  // the background piece, the selection highlight, the focus marks, the
  // cells and the arrows.
  void Paint(HDC dc, HDC background, int screenWidth, bool selected);

  // Input, in client coordinates. Each returns whether to repaint.
  void PenDown(POINT at);
  bool PenMove(POINT at);
  bool Tap(POINT at);
  // Keyboard: false when the key leaves the bar (at either end).
  bool MoveRight();
  bool MoveLeft();
  void Action();

  // Scrolls by one cell (+1 right, -1 left); the selection follows.
  void Scroll(int step);

 private:
  struct Cell {
    Bank* bank = nullptr;
    int slot = -1;
  };
  BankSize Size() const;
  bool SingleArea(int cell) const;
  RECT LeftArrowRect() const;
  RECT RightArrowRect() const;
  void DrawArrow(HDC dc, bool right) const;
  void DrawFocus(HDC dc) const;

  GaugeletContext& context_;
  LauncherBank launcher_;
  ShortcutsBank shortcuts_;
  std::vector<Cell> cells_;
  std::vector<CellSize> sizes_;  // what LayOut measured
  BarLayout layout_;
  int screenWidth_ = 240;
  int firstVisible_ = 0;
  int selected_ = 0;
  bool textHalf_ = false;
  int penCell_ = -1;
  HFONT font_ = nullptr;
  COLORREF text_ = 0;
  CNibImage overlay_;  // picture 208
  CNibImage band_;     // picture 209
};

}  // namespace gaugelet
