#pragma once
// One open pop-up of a pop-up menu: the root menu or a cascading sub-menu.
// It holds a snapshot of the menu's items laid out in rows (owner-drawn
// rows measured by the owner), the window that shows them, and the
// highlighted row. The tracker (PopupMenuTracker) owns the levels and
// decides which are open; a level only lays out, paints and hit-tests.

#include <vector>

#include "menu/MenuTable.h"

namespace platform {

class PopupMenuLevel {
 public:
  struct Row {
    MenuItem item;
    RECT rect{};  // client coordinates of the level's window
  };

  // Measures the rows; owner answers WM_MEASUREITEM for owner-drawn items.
  PopupMenuLevel(HMENU menu, HWND owner, std::vector<MenuItem> items);

  HMENU Menu() const { return menu_; }
  HWND Window() const { return window_; }
  void SetWindow(HWND window) { window_ = window; }
  // The window's size for the rows, the border included.
  SIZE WindowSize() const { return SIZE{width_ + 2, height_ + 2}; }
  const std::vector<Row>& Rows() const { return rows_; }
  const MenuItem* Item(int row) const;

  int Hot() const { return hot_; }
  // Highlights a row (-1: none; a separator highlights nothing) and
  // repaints when that changed.
  void SetHot(int row);
  // Moves the highlight by step over the rows that are not separators,
  // wrapping at the ends.
  void MoveHot(int step);
  // The row under a point in client coordinates, or -1.
  int RowAt(POINT point) const;
  // The first row the keys can reach, or -1.
  int FirstSelectable() const;

  void Paint();

 private:
  void PaintRow(HDC dc, std::size_t index) const;

  HMENU menu_;
  HWND owner_;
  HWND window_ = nullptr;
  std::vector<Row> rows_;
  int hot_ = -1;
  int textLeft_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform
