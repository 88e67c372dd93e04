/*
 * Shows, hides, moves, sizes, restacks and reparents windows, and finds the window under a point.
 * Each public call takes the lock. For a window of another thread's queue, it releases the lock
 * and reruns itself on the owner thread through the router, turning the LRESULT back into its
 * result. Otherwise it works in a Locked method, then unlocks and lets activation settle. Messages
 * sent with router.Call can destroy the window, so they are mostly followed by an Alive check
 * before its state is touched again. A child's change is repainted by exposing its old and new
 * areas in its top-level window, while a top-level change is announced to the back end.
 */
#include "window/WindowPlacement.h"

#include <algorithm>

#include "window/Activation.h"
#include "window/MessageQueue.h"
#include "window/MessageRouter.h"
#include "window/PaintEngine.h"
#include "window/RectMath.h"

namespace platform {
namespace {

// Lets show and hide go through SetPositionLocked without moving, sizing or restacking.
constexpr UINT kKeepGeometry = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;

// Only a window that passes this test is activated by a show or position change.
bool Activatable(const Window& window) {
  return window.IsTopLevel() && window.OnScreen() && window.Enabled() && (window.exStyle & WS_EX_NOACTIVATE) == 0;
}

}  // namespace

bool WindowPlacement::Show(HWND handle, int command) {
  Lock lock = manager_.Acquire();
  auto window = manager_.Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // On the owner thread the queues match, so the rerun goes straight to ShowLocked; value_or(0)
  // turns a failed hand-off into false.
  if (window->Queue() != manager_.CurrentQueue()) {
    lock.unlock();
    return manager_.Router()
               .RunOnOwner(window, [this, handle, command] { return LRESULT{Show(handle, command) ? 1 : 0}; })
               .value_or(0) != 0;
  }
  const bool result = ShowLocked(lock, window, command);
  lock.unlock();
  // Settled after unlocking, because choosing a new foreground window may call out.
  manager_.Focus().SettleActivation();
  return result;
}

bool WindowPlacement::SetPosition(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Lock lock = manager_.Acquire();
  auto window = manager_.Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (window->Queue() != manager_.CurrentQueue()) {
    lock.unlock();
    return manager_.Router()
               .RunOnOwner(
                   window,
                   [=, this] { return LRESULT{SetPosition(handle, insertAfter, x, y, width, height, flags) ? 1 : 0}; })
               .value_or(0) != 0;
  }
  const bool result = SetPositionLocked(lock, window, insertAfter, x, y, width, height, flags);
  lock.unlock();
  manager_.Focus().SettleActivation();
  return result;
}

HWND WindowPlacement::Reparent(HWND handle, HWND newParentHandle) {
  Lock lock = manager_.Acquire();
  auto window = manager_.Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (window->Queue() != manager_.CurrentQueue()) {
    lock.unlock();
    return reinterpret_cast<HWND>(manager_.Router()
                                      .RunOnOwner(window,
                                                  [this, handle, newParentHandle] {
                                                    // The HWND travels through the LRESULT by
                                                    // reinterpret_cast both ways.
                                                    return reinterpret_cast<LRESULT>(Reparent(handle, newParentHandle));
                                                  })
                                      .value_or(0));
  }
  // Only children change parents: a top-level window's pixels, stacking and
  // activation belong to the device, and a child that became one would
  // need all of them at once.
  if (!window->IsChild() || newParentHandle == nullptr || ToId(newParentHandle) == kDesktopWindow) {
    // The desktop as a target is refused the same way as null.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto newParent = manager_.Find(newParentHandle);
  if (!newParent) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A window under itself or one of its descendants would leave the tree.
  if (newParent == window || newParent->IsDescendantOf(*window)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Not null, since the window passed the IsChild test; moving a window to the parent it already
  // has changes nothing and returns that parent.
  Window* oldParent = window->parent;
  const HWND oldHandle = oldParent->Handle();
  if (oldParent == newParent.get()) return oldHandle;

  // Visibility, area and top-level window are captured before unlinking, because the old area must
  // be exposed in the old top-level window.
  const bool wasOnScreen = window->OnScreen();
  const RECT before = AreaInTopLevel(*window);
  Window& oldTopLevel = window->TopLevel();
  auto& oldSiblings = oldParent->children;
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), window), oldSiblings.end());
  // Index 0 is the front: DeepestAt takes the first child that is hit. rect is left as it was, so
  // the window keeps its offset in the new parent's client area.
  newParent->children.insert(newParent->children.begin(), window);
  window->parent = newParent.get();

  PaintEngine& painter = manager_.Painter();
  if (wasOnScreen) painter.Expose(oldTopLevel, before);
  if (window->OnScreen()) painter.Expose(window->TopLevel(), AreaInTopLevel(*window));
  // The focus stays only inside the thread's active window.
  MessageQueue& queue = *window->Queue();
  // Focus is cleared when it lies in the moved subtree and the subtree now sits under a top-level
  // window that is not the thread's active window.
  if (auto focus = manager_.Find(queue.focus);
      focus && (focus == window || focus->IsDescendantOf(*window)) && window->TopLevel().Id() != queue.active) {
    manager_.Focus().MoveFocus(lock, queue, kNoWindow);
  }
  return oldHandle;
}

bool WindowPlacement::ShowLocked(Lock& lock, const std::shared_ptr<Window>& window, int command) {
  const bool wasVisible = (window->style & WS_VISIBLE) != 0;
  bool show = true;
  bool activate = false;
  bool minimize = false;
  bool restore = false;
  // SW_SHOWMAXIMIZED is handled like a restore. SW_SHOW activates without restoring,
  // SW_SHOWNOACTIVATE restores without activating, SW_SHOWNA does neither, and the minimize
  // commands activate nothing.
  switch (command) {
    case SW_HIDE:
      show = false;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWMAXIMIZED:
      activate = restore = true;
      break;
    case SW_SHOW:
      activate = true;
      break;
    case SW_SHOWNOACTIVATE:
      restore = true;
      break;
    case SW_SHOWNA:
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      minimize = true;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      // For an unknown command the last error is set and nothing changes; the return value is
      // still the earlier visibility.
      return wasVisible;
  }
  MessageRouter& router = manager_.Router();
  if (!show) {
    if (!wasVisible) return false;
    // WM_SHOWWINDOW FALSE is sent while the window is still visible, and SetPositionLocked then
    // clears WS_VISIBLE without activating.
    router.Call(lock, window, WM_SHOWWINDOW, FALSE, 0);
    if (window->Alive()) {
      SetPositionLocked(lock, window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | kKeepGeometry);
    }
    return true;
  }
  const bool minimized = (window->style & WS_MINIMIZE) != 0;
  if (minimize && !minimized) {
    // Activation and focus leave before WS_MINIMIZE is set, while the window is still on screen.
    manager_.Focus().WindowLeaving(lock, *window);
    if (!window->Alive()) return wasVisible;
    const bool wasOnScreen = window->OnScreen();
    const RECT area = AreaInTopLevel(*window);
    window->style |= WS_MINIMIZE;
    manager_.Announce(*window);
    // Only a child's area is exposed here; a top-level window is only announced.
    if (!window->IsTopLevel() && wasOnScreen) manager_.Painter().Expose(window->TopLevel(), area);
    router.Call(lock, window, WM_SIZE, SIZE_MINIMIZED, 0);
  } else if (restore && minimized) {
    window->style &= ~static_cast<DWORD>(WS_MINIMIZE);
    manager_.Announce(*window);
    if (window->OnScreen()) manager_.Painter().Expose(window->TopLevel(), AreaInTopLevel(*window));
    const RECT client = window->ClientRect();
    // Reports the client size: a client rect of {0, 0, 200, 150} gives MAKELPARAM(200, 150).
    router.Call(lock, window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  }
  if (!window->Alive()) return wasVisible;
  // A hidden window gets WM_SHOWWINDOW TRUE and is then shown through SetPositionLocked, which
  // activates it only for the activating commands; a window that was already visible is only
  // activated.
  if (!wasVisible) {
    router.Call(lock, window, WM_SHOWWINDOW, TRUE, 0);
    if (!window->Alive()) return false;
    SetPositionLocked(lock, window, nullptr, 0, 0, 0, 0,
                      SWP_SHOWWINDOW | kKeepGeometry | (activate ? 0 : SWP_NOACTIVATE));
  } else if (activate && Activatable(*window)) {
    manager_.Focus().Activate(lock, window, WA_ACTIVE);
  }
  return wasVisible;
}

bool WindowPlacement::SetPositionLocked(Lock& lock, const std::shared_ptr<Window>& window, HWND insertAfter, int x,
                                        int y, int width, int height, UINT flags) {
  MessageRouter& router = manager_.Router();
  // Under SWP_NOMOVE or SWP_NOSIZE, pos gets the current position or size, so WM_WINDOWPOSCHANGING
  // sees full values. From then on pos, not the arguments, drives the change, so the handler's
  // edits take effect.
  WINDOWPOS pos{window->Handle(), insertAfter, x, y, width, height, flags};
  if ((flags & SWP_NOMOVE) != 0) {
    pos.x = window->rect.left;
    pos.y = window->rect.top;
  }
  if ((flags & SWP_NOSIZE) != 0) {
    pos.cx = window->Width();
    pos.cy = window->Height();
  }
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    router.Call(lock, window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!window->Alive()) return false;
  }
  // Negative sizes, whether given by the caller or set by the handler, are clamped to 0.
  pos.cx = std::max(pos.cx, 0);
  pos.cy = std::max(pos.cy, 0);
  const bool hiding = (pos.flags & SWP_HIDEWINDOW) != 0 && (window->style & WS_VISIBLE) != 0;
  if (hiding) {
    // The window gives up activation and focus while it is still shown.
    manager_.Focus().WindowLeaving(lock, *window);
    if (!window->Alive()) return false;
  }
  const bool wasOnScreen = window->OnScreen();
  const RECT before = AreaInTopLevel(*window);
  const RECT oldClient = window->ClientRect();
  // Compared against the current rect: with rect {10, 20, 110, 70} and pos (10, 20, 100, 60),
  // moved is false and sized is true, since the height goes from 50 to 60.
  const bool moved = pos.x != window->rect.left || pos.y != window->rect.top;
  const bool sized = pos.cx != window->Width() || pos.cy != window->Height();
  const bool frameChanged = (pos.flags & SWP_FRAMECHANGED) != 0;
  if (moved || sized) window->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  if (sized || frameChanged) {
    window->client = ClientAreaFor(window->style, window->exStyle, pos.cx, pos.cy, manager_.Metrics());
  }
  bool shownChanged = false;
  if ((pos.flags & SWP_SHOWWINDOW) != 0 && (window->style & WS_VISIBLE) == 0) {
    window->style |= WS_VISIBLE;
    shownChanged = true;
  }
  if (hiding) {
    window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    shownChanged = true;
  }
  const bool restacked = (pos.flags & SWP_NOZORDER) == 0;
  if (restacked) Restack(*window, pos.hwndInsertAfter);
  manager_.Announce(*window);

  const bool onScreen = window->OnScreen();
  // For a top-level window that only moved, nothing is exposed, since the device keeps its pixels.
  if ((pos.flags & SWP_NOREDRAW) == 0 && (moved || sized || shownChanged || restacked || frameChanged)) {
    PaintEngine& painter = manager_.Painter();
    Window& topLevel = window->TopLevel();
    if (!window->IsTopLevel()) {
      if (wasOnScreen) painter.Expose(topLevel, before);
      if (onScreen) painter.Expose(topLevel, AreaInTopLevel(*window));
    } else if (onScreen && (shownChanged || frameChanged)) {
      painter.Expose(topLevel, AreaInTopLevel(*window));
    } else if (onScreen && sized) {
      // A top-level window keeps its pixels when it grows; only the new
      // strips need painting unless its class asks for a full redraw.
      const RECT client = window->ClientRect();
      const UINT classStyle = window->Class()->style;
      const bool redrawAll = ((classStyle & CS_HREDRAW) != 0 && client.right != oldClient.right) ||
                             ((classStyle & CS_VREDRAW) != 0 && client.bottom != oldClient.bottom) || frameChanged;
      if (redrawAll) {
        painter.Expose(topLevel, AreaInTopLevel(*window));
      } else {
        const POINT offset{window->client.left, window->client.top};
        // The two strips the growth uncovered, in top-level coordinates. Growing a client of
        // 100x50 to 120x80 at client offset (2, 20) gives {102, 20, 122, 100} and {2, 70, 122,
        // 100}.
        painter.Expose(topLevel, OffsetBy(RECT{oldClient.right, 0, client.right, client.bottom}, offset.x, offset.y));
        painter.Expose(topLevel, OffsetBy(RECT{0, oldClient.bottom, client.right, client.bottom}, offset.x, offset.y));
      }
    }
  }
  // Activation happens after repainting and before WM_WINDOWPOSCHANGED.
  if ((pos.flags & SWP_NOACTIVATE) == 0 && Activatable(*window)) {
    manager_.Focus().Activate(lock, window, WA_ACTIVE);
    if (!window->Alive()) return true;
  }
  // WM_WINDOWPOSCHANGED reports no move or size when the values did not actually change, whatever
  // flags the caller passed.
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  router.Call(lock, window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return true;
}

// Sends no messages. A top-level window is only announced, and a child's old area is exposed.
void WindowPlacement::HideSilently(Window& window) {
  if ((window.style & WS_VISIBLE) == 0) return;
  const bool wasOnScreen = window.OnScreen();
  const RECT area = AreaInTopLevel(window);
  window.style &= ~static_cast<DWORD>(WS_VISIBLE);
  manager_.Announce(window);
  if (!window.IsTopLevel() && wasOnScreen) manager_.Painter().Expose(window.TopLevel(), area);
}

void WindowPlacement::Restack(Window& window, HWND insertAfter) {
  const WindowId after = ToId(insertAfter);
  constexpr WindowId kTop = 0;
  constexpr WindowId kBottom = 1;
  constexpr WindowId kTopmost = 0xFFFF'FFFFu;
  constexpr WindowId kNoTopmost = 0xFFFF'FFFEu;
  // For a top-level window, the special insertAfter values select a ZPlace and the topmost style
  // is updated; any other value stacks after that window in the back end, except after itself.
  if (window.IsTopLevel()) {
    ZPlace place = ZPlace::After;
    switch (after) {
      case kTop:
        place = ZPlace::Top;
        break;
      case kBottom:
        place = ZPlace::Bottom;
        break;
      case kTopmost:
        place = ZPlace::Topmost;
        break;
      case kNoTopmost:
        place = ZPlace::NoTopmost;
        break;
      default:
        break;
    }
    if (place == ZPlace::Topmost) window.exStyle |= WS_EX_TOPMOST;
    if (place == ZPlace::NoTopmost || place == ZPlace::Bottom) window.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    if (place == ZPlace::After && after == window.Id()) return;
    manager_.BackendLocked().Restack(window.Id(), place, place == ZPlace::After ? after : kNoWindow);
    return;
  }
  auto& siblings = window.parent->children;
  auto self = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == &window; });
  if (self == siblings.end()) return;
  std::size_t target = 0;
  if (after == kBottom) {
    // Sibling order runs front to back: the top values move the window to index 0, and kBottom
    // moves it to the last index.
    target = siblings.size() - 1;
  } else if (after != kTop && after != kTopmost && after != kNoTopmost) {
    auto anchor =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child->Id() == after; });
    if (anchor == siblings.end() || anchor == self) return;
    target = static_cast<std::size_t>(anchor - siblings.begin());
    // The target accounts for the erase below: in [A, B, C, D], A after C gives target 2 and [B,
    // C, A, D], and D after A gives target 1 and [A, D, B, C].
    if (anchor < self) ++target;
  }
  std::shared_ptr<Window> moving = *self;
  siblings.erase(self);
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(target), std::move(moving));
}

RECT WindowPlacement::AreaInTopLevel(const Window& window) const {
  const POINT origin = window.OriginInTopLevel();
  return RECT{origin.x, origin.y, origin.x + window.Width(), origin.y + window.Height()};
}

RECT WindowPlacement::ScreenRect(const Window& window) const {
  const POINT origin = window.ScreenOrigin();
  return RECT{origin.x, origin.y, origin.x + window.Width(), origin.y + window.Height()};
}

Window* WindowPlacement::DeepestAt(Window& topLevel, POINT screen, bool skipDisabled) const {
  Window* current = &topLevel;
  for (;;) {
    const POINT clientOrigin = current->ClientScreenOrigin();
    // A point outside the current window's client area, on its frame, stops the descent at that
    // window.
    if (!RectContains(OffsetBy(current->ClientRect(), clientOrigin.x, clientOrigin.y), screen)) return current;
    Window* hit = nullptr;
    for (const auto& child : current->children) {
      if ((child->style & WS_VISIBLE) == 0 || (child->style & WS_MINIMIZE) != 0) continue;
      // Child rects are in their parent's client coordinates, hence the offset; the first child
      // that is hit wins, in front-to-back order.
      if (RectContains(OffsetBy(child->rect, clientOrigin.x, clientOrigin.y), screen)) {
        hit = child.get();
        break;
      }
    }
    if (hit == nullptr || (skipDisabled && !hit->Enabled())) return current;
    current = hit;
  }
}

}  // namespace platform
