#pragma once
// The modal pop-up menu of TrackPopupMenu: lays out a snapshot of the
// menu's items (asking the owner to measure owner-drawn ones), shows them
// in a top-level pop-up that holds the pen capture, and runs a message loop
// until an item is chosen or the menu is cancelled. One pop-up menu per
// thread at a time.

#include <optional>
#include <vector>

#include "menu/MenuTable.h"

namespace platform {

class PopupMenuTracker {
 public:
  // The command chosen, or nothing when cancelled.
  static std::optional<UINT> Run(HMENU menu, UINT flags, POINT at, HWND owner, const RECT* exclude);
  // Cancels the calling thread's menu; false when it has none.
  static bool CancelCurrent();

 private:
  struct Row {
    MenuItem item;
    RECT rect{};
  };

  PopupMenuTracker(HMENU menu, HWND owner, std::vector<MenuItem> items);
  SIZE Layout();
  void Paint(HWND window);
  void PaintRow(HDC dc, std::size_t index);
  int RowAt(POINT point) const;
  void SetHot(int hot);
  void MoveHot(int step);
  void Choose(int row);
  bool HandleKey(WPARAM key);
  void Loop();
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void RegisterWindowClass();

  HMENU menu_;
  HWND owner_;
  HWND window_ = nullptr;
  std::vector<Row> rows_;
  int hot_ = -1;
  bool done_ = false;
  std::optional<UINT> chosen_;
  bool penDown_ = false;
  int textLeft_ = 0;
  int width_ = 0;
};

}  // namespace platform
