#pragma once
// The device's top-level windows in z-order, front to back, with the
// topmost windows (WS_EX_TOPMOST) always in front of the others. The
// standalone screen keeps one for its process; the device keeps one for
// every process, and the rules are the same.
//
// Not thread-safe: its owner guards it.

#include <optional>
#include <string_view>
#include <vector>

#include "window/WindowBackend.h"

namespace platform {

class TopLevelStack {
 public:
  // A new window goes to the front of its band.
  void Add(const TopLevelInfo& info);
  // Updates what is known; a change of WS_EX_TOPMOST moves the window to the
  // front of its new band.
  void Update(const TopLevelInfo& info);
  void Remove(WindowId window);
  // Moves a window as SetWindowPos does. Topmost and NoTopmost also set or
  // clear WS_EX_TOPMOST; Bottom puts it behind everything and makes it an
  // ordinary window. After puts it just behind `after` when both are in the
  // same band, else at the nearest end of its own band.
  void Restack(WindowId window, ZPlace place, WindowId after = kNoWindow);
  // Brings a window to the front of its band, and with withOwnedPopups its
  // shown owned windows just in front of it, keeping their order.
  void BringForward(WindowId window, bool withOwnedPopups);

  std::vector<WindowId> Order() const;
  const TopLevelInfo* Find(WindowId window) const;
  // The front-most window on screen containing point.
  WindowId At(POINT point) const;
  // The front-most window matching class and title (without case).
  WindowId Find(std::optional<std::u16string_view> className, std::optional<std::u16string_view> title) const;
  // The front-most window that can be activated (TopLevelInfo::Activatable),
  // is not a tool window and is not `except`.
  WindowId NextToActivate(WindowId except) const;
  // The window to activate when the foreground window goes away: preferred
  // (its owner) when it can be activated, else NextToActivate. A window that
  // is never activated is never chosen, so the foreground passes to the
  // next program in z-order, or to the desktop behind them all.
  WindowId Successor(WindowId preferred) const;

 private:
  std::size_t IndexOf(WindowId window) const;  // npos when absent
  // The position where a window of the band goes to be in front of it.
  std::size_t FrontOfBand(bool topmost) const;
  std::size_t BackOfBand(bool topmost) const;
  void Move(std::size_t from, std::size_t to);

  std::vector<TopLevelInfo> windows_;  // front to back
};

}  // namespace platform
