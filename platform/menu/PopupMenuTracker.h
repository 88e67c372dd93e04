#pragma once
// The modal pop-up menu of TrackPopupMenu: shows the menu's items in a
// top-level pop-up that holds the pen capture, opens cascading sub-menus
// beside their items (by pen, Right or Enter; Left and Escape close one
// again), and runs a message loop until an item is chosen or the menu is
// cancelled. One pop-up menu per thread at a time.

#include <memory>
#include <optional>
#include <vector>

#include "menu/PopupMenuLevel.h"

namespace platform {

class PopupMenuTracker {
 public:
  // The command chosen, or nothing when cancelled.
  static std::optional<UINT> Run(HMENU menu, UINT flags, POINT at, HWND owner, const RECT* exclude);
  // Cancels the calling thread's menu; false when it has none.
  static bool CancelCurrent();

 private:
  PopupMenuTracker(HWND owner, UINT flags) : owner_(owner), flags_(flags) {}

  // Opens a level for menu: the first at `at` as the TPM_ alignment flags
  // say (above exclude when it would cover it), a sub-menu beside the
  // deepest level with its top at at.y; both kept on the screen. The owner
  // hears WM_INITMENUPOPUP first. False when it cannot be made.
  bool Open(HMENU menu, POINT at, const RECT* exclude, int parentRow);
  // Opens the sub-menu of the deepest level's highlighted row, beside it.
  bool OpenSubmenu(bool byKey);
  // Closes every level deeper than `keep` levels.
  void CloseFrom(std::size_t keep);
  PopupMenuLevel& Deepest() { return *levels_.back(); }
  PopupMenuLevel* LevelOf(HWND window);
  // The level and row under a screen point; level -1 when outside them all.
  std::pair<int, int> HitTest(POINT screen) const;

  void Choose(std::size_t level, int row);
  void HandleKey(WPARAM key);
  void PenDown(POINT screen);
  void PenMove(POINT screen);
  void PenUp(POINT screen);
  // The pen is on `row` of level `level`: the rows of that level follow it,
  // deeper levels close, and a sub-menu row opens its sub-menu.
  void Track(std::size_t level, int row);
  void Loop();
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void RegisterWindowClass();

  HWND owner_;
  UINT flags_;
  std::vector<std::unique_ptr<PopupMenuLevel>> levels_;
  bool done_ = false;
  std::optional<UINT> chosen_;
  bool penDown_ = false;
};

}  // namespace platform
