/*
 * Keeps the top-level windows in one vector, front to back, where every topmost window precedes
 * every ordinary one. FrontOfBand and BackOfBand find where each band begins and ends, and each
 * insertion (Add, Update, Restack, BringForward) takes its position from them, so the split is
 * kept. Lookups walk the vector from the front, so hit testing, searches and the choice of a
 * window to activate all favour the front-most match.
 */
#include "window/TopLevelStack.h"

#include <algorithm>

#include "platform/WideText.h"

namespace platform {
namespace {

// Marks a window that IndexOf did not find; as SIZE_MAX it can never be a real index.
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

// Half-open test: a window at (0, 0, 100, 50) contains (99, 49) but not (100, 49).
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

std::size_t TopLevelStack::IndexOf(WindowId window) const {
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i].id == window) return i;
  }
  return kAbsent;
}

// Relies on the band split: topmost windows fill indices 0 to k-1, so the scan stops at the first
// ordinary one. With [T1, T2, A, B], FrontOfBand(false) is 2.
std::size_t TopLevelStack::FrontOfBand(bool topmost) const {
  if (topmost) return 0;
  std::size_t i = 0;
  while (i < windows_.size() && windows_[i].Topmost()) ++i;
  return i;
}

// The topmost band ends where the ordinary windows begin; the ordinary band ends at the end of the
// vector.
std::size_t TopLevelStack::BackOfBand(bool topmost) const {
  if (!topmost) return windows_.size();
  return FrontOfBand(false);
}

// The entry lands just before the one that was at `to`. Erasing first shifts later entries left,
// so `to` drops by one when it lay behind `from`: moving 0 to 3 in [A, B, C, D] gives [B, C, A,
// D].
void TopLevelStack::Move(std::size_t from, std::size_t to) {
  TopLevelInfo info = std::move(windows_[from]);
  windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(from));
  if (to > from) --to;
  to = std::min(to, windows_.size());
  windows_.insert(windows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(info));
}

// Adding a window twice is an update, so it is neither duplicated nor moved unless its topmost bit
// changed.
void TopLevelStack::Add(const TopLevelInfo& info) {
  if (IndexOf(info.id) != kAbsent) {
    Update(info);
    return;
  }
  windows_.insert(windows_.begin() + static_cast<std::ptrdiff_t>(FrontOfBand(info.Topmost())), info);
}

void TopLevelStack::Update(const TopLevelInfo& info) {
  const std::size_t index = IndexOf(info.id);
  if (index == kAbsent) return;
  const bool wasTopmost = windows_[index].Topmost();
  // The whole record is replaced; the position stays unless the band changed.
  windows_[index] = info;
  if (wasTopmost != info.Topmost()) {
    // Take it out first so that its own position does not count in its band.
    TopLevelInfo moved = std::move(windows_[index]);
    windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(index));
    windows_.insert(windows_.begin() + static_cast<std::ptrdiff_t>(FrontOfBand(moved.Topmost())), std::move(moved));
  }
}

void TopLevelStack::Remove(WindowId window) {
  const std::size_t index = IndexOf(window);
  if (index != kAbsent) windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The window is taken out before any position is worked out, so its own index shifts neither the
// anchor nor the band ends. A window not in the stack is ignored.
void TopLevelStack::Restack(WindowId window, ZPlace place, WindowId after) {
  std::size_t index = IndexOf(window);
  if (index == kAbsent) return;
  TopLevelInfo info = std::move(windows_[index]);
  windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(index));
  switch (place) {
    case ZPlace::Topmost:
      info.exStyle |= WS_EX_TOPMOST;
      break;
    case ZPlace::NoTopmost:
    case ZPlace::Bottom:
      info.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
      break;
    case ZPlace::Top:
    case ZPlace::After:
      break;
  }
  // Top, Topmost and NoTopmost land at the front of the band the window now belongs to. After
  // starts from there too, and stays there when the anchor is missing or is topmost while the
  // window is ordinary.
  std::size_t to = FrontOfBand(info.Topmost());
  if (place == ZPlace::Bottom) {
    to = windows_.size();
  } else if (place == ZPlace::After) {
    const std::size_t anchor = IndexOf(after);
    // With [T1, A, B, C], After(B) for A: taking A out gives [T1, B, C], B is at 1, so A goes to
    // 2, giving [T1, B, A, C].
    if (anchor != kAbsent && windows_[anchor].Topmost() == info.Topmost()) {
      to = anchor + 1;
    } else if (anchor != kAbsent && anchor >= FrontOfBand(info.Topmost())) {
      to = BackOfBand(info.Topmost());
    }
  }
  windows_.insert(windows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(info));
}

void TopLevelStack::BringForward(WindowId window, bool withOwnedPopups) {
  Restack(window, ZPlace::Top);
  const TopLevelInfo* owner = Find(window);
  // Popups stay where they are for a topmost owner, and when the window is not in the stack.
  if (!withOwnedPopups || owner == nullptr || owner->Topmost()) return;
  // Each owned window, taken front to back, goes just in front of the owner
  // and so behind the ones moved before it: they keep their order. Topmost
  // pop-ups are in front of every ordinary window already.
  std::vector<WindowId> owned;
  for (const TopLevelInfo& info : windows_) {
    if (info.owner == window && info.OnScreen() && !info.Topmost()) owned.push_back(info.id);
  }
  // IndexOf is called again for each popup because every Move shifts positions. W at the front of
  // [W, P1, X, P2], with P1 and P2 owned: P1 moves first, giving [P1, W, X, P2], then P2, giving
  // [P1, P2, W, X].
  for (WindowId popup : owned) Move(IndexOf(popup), IndexOf(window));
}

std::vector<WindowId> TopLevelStack::Order() const {
  std::vector<WindowId> order;
  order.reserve(windows_.size());
  for (const TopLevelInfo& info : windows_) order.push_back(info.id);
  return order;
}

const TopLevelInfo* TopLevelStack::Find(WindowId window) const {
  const std::size_t index = IndexOf(window);
  return index == kAbsent ? nullptr : &windows_[index];
}

// Only on-screen windows are hit, and the first in front-to-back order wins, so a window in front
// shadows any it overlaps.
WindowId TopLevelStack::At(POINT point) const {
  for (const TopLevelInfo& info : windows_) {
    if (info.OnScreen() && Contains(info.rect, point)) return info.id;
  }
  return kNoWindow;
}

// An absent class or title matches anything, and visibility is not checked: with both absent, the
// front-most window is returned even when hidden.
WindowId TopLevelStack::Find(std::optional<std::u16string_view> className,
                             std::optional<std::u16string_view> title) const {
  for (const TopLevelInfo& info : windows_) {
    if (className && CompareWideNoCase(info.className, *className) != 0) continue;
    if (title && CompareWideNoCase(info.title, *title) != 0) continue;
    return info.id;
  }
  return kNoWindow;
}

WindowId TopLevelStack::NextToActivate(WindowId except) const {
  for (const TopLevelInfo& info : windows_) {
    // Tool windows are skipped here even when they can be activated.
    if (info.id == except || !info.Activatable() || (info.exStyle & WS_EX_TOOLWINDOW) != 0) continue;
    return info.id;
  }
  return kNoWindow;
}

WindowId TopLevelStack::Successor(WindowId preferred) const {
  const TopLevelInfo* info = Find(preferred);
  // When preferred cannot be activated, the search excepts no window.
  return info != nullptr && info->Activatable() ? preferred : NextToActivate(kNoWindow);
}

}  // namespace platform
