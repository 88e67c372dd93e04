/*
 * Runs a modal pop-up menu on the calling thread. Run opens the root level, gives its window the
 * capture and spins Loop until done_ is set, by a choice, a cancel, lost capture, EndMenu or a
 * vanished owner. It then releases the capture, closes every level and returns chosen_. Pen
 * messages reach WindowProc through the thread-local current tracker and go through PenDown,
 * PenMove and PenUp to HitTest, Track and Choose; Loop takes key messages out of the queue for
 * HandleKey. levels_ works as a stack: index 0 is the root and back() is the deepest sub-menu.
 */
#include "menu/PopupMenuTracker.h"

#include <algorithm>
#include <functional>

#include "controls/ControlMetrics.h"
#include "platform/Errors.h"
#include "platform/Window.h"
#include "window/RectMath.h"

namespace platform {
namespace {

constexpr char16_t kPopupMenuClass[] = u"PopupMenuWindow";

// The tracker whose Loop runs on this thread. Run sets it before opening the first level and
// clears it on each return after that. WindowProc finds levels through it, and while it is set a
// second Run fails.
thread_local PopupMenuTracker* current = nullptr;

// Keeps a window of this size on the screen.
POINT OnScreen(POINT at, SIZE size) {
  // std::max(0, ...) keeps clamp's upper bound from dropping below its lower bound when the window
  // is larger than the screen; that pins it at 0. Example: on a 240-pixel screen, a 100-wide
  // window asked for at x 235 gets x 140.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  return POINT{std::clamp(at.x, 0, std::max(0, screenWidth - static_cast<int>(size.cx))),
               std::clamp(at.y, 0, std::max(0, screenHeight - static_cast<int>(size.cy)))};
}

}  // namespace

PopupMenuLevel* PopupMenuTracker::LevelOf(HWND window) {
  for (auto& level : levels_) {
    if (level->Window() == window) return level.get();
  }
  return nullptr;
}

bool PopupMenuTracker::Open(HMENU menu, POINT at, const RECT* exclude, int parentRow) {
  // A menu reached again through its own sub-menus is not opened twice, so
  // a cycle of pop-ups cannot open windows without end.
  for (const auto& level : levels_) {
    if (level->Menu() == menu) return false;
  }
  // Sent before the items are read, so changes the owner makes to the menu in its handler are in
  // the snapshot. The root passes row 0.
  if ((flags_ & TPM_NONOTIFY) == 0) {
    SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                MAKELPARAM(static_cast<WORD>(std::max(parentRow, 0)), FALSE));
  }
  auto items = MenuTable::Instance().Items(menu);
  // Checked after the send because the owner's handler may destroy the owner or end the menu.
  // items is empty for a handle MenuTable does not know.
  if (!items || !IsWindow(owner_) || done_) return false;
  auto level = std::make_unique<PopupMenuLevel>(menu, owner_, std::move(*items));
  const SIZE size = level->WindowSize();
  POINT place = at;
  // Only the root uses the alignment flags and exclude. For example, TPM_RIGHTALIGN at x 200 with
  // a 100-wide window puts the left edge at 100.
  if (levels_.empty()) {
    if (flags_ & TPM_RIGHTALIGN) {
      place.x -= size.cx;
    } else if (flags_ & TPM_CENTERALIGN) {
      place.x -= size.cx / 2;
    }
    if (flags_ & TPM_BOTTOMALIGN) {
      place.y -= size.cy;
    } else if (flags_ & TPM_VCENTERALIGN) {
      place.y -= size.cy / 2;
    }
    // A menu that would cover the excluded rectangle goes above it.
    if (exclude != nullptr && place.y < exclude->bottom && place.y + size.cy > exclude->top) {
      place.y = exclude->top - size.cy;
    }
  } else {
    // Beside the item: to the right of its menu, sharing the border, or to
    // the left when the screen ends first.
    RECT parent{};
    // back() is still the parent here, because the new level is pushed only once its window
    // exists. at.x is ignored. With the parent's right edge at 120, the sub-menu starts at 119, so
    // the borders overlap; if that overflows, its right edge lands on parent.left + 1.
    GetWindowRect(levels_.back()->Window(), &parent);
    place.x = parent.right - 1;
    if (place.x + size.cx > GetSystemMetrics(SM_CXSCREEN)) place.x = parent.left - size.cx + 1;
  }
  place = OnScreen(place, size);
  HWND window =
      CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kPopupMenuClass, u"", WS_POPUP | WS_BORDER,
                     place.x, place.y, size.cx, size.cy, owner_, nullptr, nullptr, nullptr);
  // On failure the level is dropped without being pushed. On success it is pushed before
  // ShowWindow and UpdateWindow, so the synchronous WM_PAINT finds it through LevelOf.
  if (window == nullptr) return false;
  level->SetWindow(window);
  levels_.push_back(std::move(level));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return true;
}

bool PopupMenuTracker::OpenSubmenu(bool byKey) {
  PopupMenuLevel& parent = Deepest();
  const int row = parent.Hot();
  const MenuItem* item = parent.Item(row);
  if (item == nullptr || !item->Popup() || item->Disabled()) return false;
  const HMENU submenu = item->Submenu();
  RECT frame{};
  GetWindowRect(parent.Window(), &frame);
  // Open ignores at.x for a sub-menu; at.y lines the sub-menu's top up with the row's top. A frame
  // top of 40 and a row top of 20 give 60.
  const POINT at{frame.right, frame.top + parent.Rows()[static_cast<std::size_t>(row)].rect.top};
  if (!Open(submenu, at, nullptr, row)) return false;
  // When opened by key, the first selectable row is highlighted so that Down and Enter act inside
  // the sub-menu. When opened by pen, nothing is highlighted.
  if (byKey) Deepest().SetHot(Deepest().FirstSelectable());
  return true;
}

void PopupMenuTracker::CloseFrom(std::size_t keep) {
  while (levels_.size() > keep) {
    // Out of the list first, so the window's last messages find no level.
    const HWND window = levels_.back()->Window();
    levels_.pop_back();
    DestroyWindow(window);
  }
}

std::pair<int, int> PopupMenuTracker::HitTest(POINT screen) const {
  // Searched deepest first, so where frames overlap, as on the shared border column, the later and
  // topmost sub-menu wins. The row is -1 on a border.
  for (std::size_t n = levels_.size(); n-- > 0;) {
    const HWND window = levels_[n]->Window();
    RECT frame{};
    if (!GetWindowRect(window, &frame) || !RectContains(frame, screen)) continue;
    POINT client = screen;
    ScreenToClient(window, &client);
    return {static_cast<int>(n), levels_[n]->RowAt(client)};
  }
  return {-1, -1};
}

void PopupMenuTracker::Choose(std::size_t level, int row) {
  if (level >= levels_.size()) return;
  const MenuItem* item = levels_[level]->Item(row);
  // Separators, disabled items and sub-menus choose nothing; the menu stays.
  if (item == nullptr || item->Separator() || item->Disabled() || item->Popup()) return;
  chosen_ = static_cast<UINT>(item->id);
  done_ = true;
}

void PopupMenuTracker::Track(std::size_t level, int row) {
  PopupMenuLevel& at = *levels_[level];
  const MenuItem* item = at.Item(row);
  const bool openSubmenu = item != nullptr && item->Popup() && !item->Disabled();
  // The sub-menu of this very row stays open, and only the levels beyond
  // it close; any other row closes every deeper level.
  if (openSubmenu && levels_.size() > level + 1 && levels_[level + 1]->Menu() == item->Submenu() && at.Hot() == row) {
    CloseFrom(level + 2);
    return;
  }
  CloseFrom(level + 1);
  at.SetHot(row);
  if (openSubmenu) OpenSubmenu(false);
}

void PopupMenuTracker::PenDown(POINT screen) {
  const auto [level, row] = HitTest(screen);
  if (level < 0) {
    done_ = true;  // a tap outside every level cancels
    return;
  }
  // penDown_ gates PenMove and PenUp, so moves and releases not preceded by a press inside a level
  // are ignored.
  penDown_ = true;
  Track(static_cast<std::size_t>(level), row);
}

void PopupMenuTracker::PenMove(POINT screen) {
  if (!penDown_) return;
  const auto [level, row] = HitTest(screen);
  if (level >= 0) {
    Track(static_cast<std::size_t>(level), row);
  } else {
    Deepest().SetHot(-1);
  }
}

void PopupMenuTracker::PenUp(POINT screen) {
  if (!penDown_) return;
  penDown_ = false;
  const auto [level, row] = HitTest(screen);
  if (level >= 0) Choose(static_cast<std::size_t>(level), row);
}

void PopupMenuTracker::HandleKey(WPARAM key) {
  PopupMenuLevel& deepest = Deepest();
  // Taken before the switch. With no row highlighted, Right and Enter reach no item until Up or
  // Down picks one.
  const MenuItem* hot = deepest.Item(deepest.Hot());
  switch (key) {
    case VK_UP:
      deepest.MoveHot(-1);
      return;
    case VK_DOWN:
      deepest.MoveHot(1);
      return;
    case VK_RIGHT:
      if (hot != nullptr && hot->Popup()) OpenSubmenu(true);
      return;
    case VK_RETURN:
      if (hot != nullptr && hot->Popup()) {
        OpenSubmenu(true);
      } else {
        Choose(levels_.size() - 1, deepest.Hot());
      }
      return;
    case VK_ESCAPE:
    case VK_LEFT:
      // One level closes; at the first level the menu is cancelled.
      if (levels_.size() > 1) {
        // Only the deepest level closes. Its parent keeps its highlighted row, so the sub-menu's
        // item stays highlighted.
        CloseFrom(levels_.size() - 1);
      } else {
        done_ = true;
      }
      return;
    default:
      return;  // a menu takes every key while it is open
  }
}

LRESULT PopupMenuTracker::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PopupMenuTracker* tracker = current;
  PopupMenuLevel* level = tracker != nullptr ? tracker->LevelOf(window) : nullptr;
  if (level == nullptr) return DefWindowProc(window, message, wParam, lParam);
  // The first level holds the capture, so every pen message arrives here
  // in its client coordinates; the levels are hit-tested on the screen.
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      level->Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ClientToScreen(window, &screen);
      tracker->PenDown(screen);
      return 0;
    case WM_MOUSEMOVE:
      ClientToScreen(window, &screen);
      tracker->PenMove(screen);
      return 0;
    case WM_LBUTTONUP:
      ClientToScreen(window, &screen);
      tracker->PenUp(screen);
      return 0;
    case WM_CAPTURECHANGED:
      // Only the root holds the capture. Losing it to any other window (lParam is the new holder)
      // cancels the menu.
      if (window == tracker->levels_.front()->Window() && reinterpret_cast<HWND>(lParam) != window) {
        tracker->done_ = true;
      }
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void PopupMenuTracker::RegisterWindowClass() {
  // The function-local static registers the class once per process. A failed registration is not
  // reported here; it shows up as CreateWindowEx failing in Open.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = &PopupMenuTracker::WindowProc;
    windowClass.lpszClassName = kPopupMenuClass;
    return RegisterClass(&windowClass) != 0;
  }();
  (void)registered;
}

void PopupMenuTracker::Loop() {
  MSG msg{};
  while (!done_) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The program is ending: the menu goes and the loop above hears of it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        done_ = true;
        break;
      }
      // Keys are taken before TranslateMessage, so no WM_CHAR is produced and no other window sees
      // them. Their key-ups and characters are dropped on the next line.
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        HandleKey(msg.wParam);
        continue;
      }
      if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      // Dispatch may run owner code that destroys the owner or the root window. levels_ is never
      // empty here: Run opened one level, and every CloseFrom call inside the loop keeps at least
      // one.
      if (!IsWindow(owner_) || !IsWindow(levels_.front()->Window())) done_ = true;
      continue;
    }
    // Sent only when the queue is empty. The owner may call EndMenu or queue input in its handler,
    // so done_ and the queue are checked again before WaitMessage sleeps.
    SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(Deepest().Window()));
    if (done_ || !IsWindow(owner_)) break;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) continue;
    WaitMessage();
  }
}

std::optional<UINT> PopupMenuTracker::Run(HMENU menu, UINT flags, POINT at, HWND owner, const RECT* exclude) {
  if (current != nullptr) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return std::nullopt;
  }
  RegisterWindowClass();
  // The tracker lives in this stack frame, so current must be cleared on every return that
  // follows.
  PopupMenuTracker tracker(owner, flags);
  current = &tracker;
  if (!tracker.Open(menu, at, exclude, 0)) {
    current = nullptr;
    return std::nullopt;
  }
  const HWND first = tracker.levels_.front()->Window();
  SetCapture(first);
  tracker.Loop();
  // Released only if the root still holds the capture, so a capture taken by another window is
  // left alone.
  if (GetCapture() == first) ReleaseCapture();
  tracker.CloseFrom(0);
  current = nullptr;
  return tracker.chosen_;
}

bool PopupMenuTracker::CancelCurrent() {
  if (current == nullptr) return false;
  current->done_ = true;
  // The posted WM_NULL wakes a Loop sleeping in WaitMessage so that it sees done_. When called
  // from the owner's WM_ENTERIDLE handler, Loop checks done_ right after the send.
  if (!current->levels_.empty()) PostMessage(current->levels_.front()->Window(), WM_NULL, 0, 0);
  return true;
}

}  // namespace platform

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (GetMenuItemCount(menu) < 0) return FALSE;
  const RECT* exclude = params != nullptr && params->cbSize == sizeof(TPMPARAMS) ? &params->rcExclude : nullptr;
  const auto chosen = platform::PopupMenuTracker::Run(menu, flags, POINT{x, y}, owner, exclude);
  // With TPM_RETURNCMD the command id is returned and 0 means cancelled, so an item whose id is 0
  // cannot be told apart from a cancel.
  if (flags & TPM_RETURNCMD) return chosen ? static_cast<BOOL>(*chosen) : 0;
  if (!chosen) return FALSE;
  // Posted rather than sent, so the owner handles the command after the menu has closed. Only the
  // id's low word is carried.
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*chosen), 0), 0);
  return TRUE;
}

// The reserved int and the rectangle are ignored, so no exclude rectangle applies.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() { return platform::PopupMenuTracker::CancelCurrent() ? TRUE : FALSE; }
