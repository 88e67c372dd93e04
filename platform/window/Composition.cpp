/*
 * Redraws one rectangle of a frame buffer: first the desktop colour, then the pixels of each
 * on-screen top-level window in stacking order, then the busy mark on top when `busy` is set. All
 * drawing is clipped to the requested rectangle and to the frame.
 */
#include "window/Composition.h"

#include <algorithm>
#include <cstring>

#include "platform/Gdi.h"
#include "window/RectMath.h"

namespace platform {
namespace {

constexpr int kBusyMark96 = 20;

}  // namespace

RECT BusyMarkRect(int width, int height, int dpi) {
  // Scales 20 pixels from 96 dpi, rounding to the nearest pixel; for example, 120 dpi gives (2400
  // + 48) / 96 = 25.
  const int side = (kBusyMark96 * dpi + 48) / 96;
  // Integer halving centres the mark; an odd leftover pixel ends up on the right or bottom.
  const int left = (width - side) / 2;
  const int top = (height - side) / 2;
  return RECT{left, top, left + side, top + side};
}

void ComposeTopLevels(Surface& frame, const RECT& wanted, const TopLevelStack& stack,
                      const std::function<WindowPixels(WindowId)>& pixelsOf, bool busy, int dpi) {
  // The requested area is clipped to the frame; an area wholly outside it draws nothing.
  const RECT area = IntersectRects(wanted, RECT{0, 0, frame.Width(), frame.Height()});
  if (IsEmptyRect(area)) return;
  const platform::Pixel desktop = ToPixel(GetSysColor(COLOR_BACKGROUND));
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) frame.Set(x, y, desktop);
  }
  const std::vector<WindowId> order = stack.Order();
  // The order is walked from its end to its start, so windows at its start are copied last and
  // cover the rest.
  for (auto id = order.rbegin(); id != order.rend(); ++id) {
    const TopLevelInfo* info = stack.Find(*id);
    if (info == nullptr || !info->OnScreen()) continue;
    const WindowPixels pixels = pixelsOf(*id);
    if (pixels.bits == nullptr) continue;
    // A window's copy is limited to its rectangle, to the size of its pixel buffer placed at the
    // window's origin, and to the area.
    const RECT onScreen = IntersectRects(
        area,
        IntersectRects(info->rect, OffsetBy(RECT{0, 0, pixels.width, pixels.height}, info->rect.left, info->rect.top)));
    if (IsEmptyRect(onScreen)) continue;
    // Four bytes per pixel, so a 10-pixel-wide span copies 40 bytes a row.
    const auto bytes = static_cast<std::size_t>(onScreen.right - onScreen.left) * 4;
    for (LONG y = onScreen.top; y < onScreen.bottom; ++y) {
      // The source row and column are taken relative to the window's own top-left corner.
      std::memcpy(frame.Row(y) + onScreen.left * 4,
                  pixels.bits + static_cast<std::ptrdiff_t>(y - info->rect.top) * pixels.stride +
                      (onScreen.left - info->rect.left) * 4,
                  bytes);
    }
  }
  if (busy) {
    // A black square with a white middle: the handheld's busy mark.
    const RECT mark = BusyMarkRect(frame.Width(), frame.Height(), dpi);
    // The black ring is one fifth of the side, at least one pixel; for example, a 20-pixel mark
    // gets a 4-pixel ring.
    const int ring = std::max(1, static_cast<int>(mark.right - mark.left) / 5);
    // Only the part of the mark inside the redrawn area is painted.
    const RECT inside = IntersectRects(area, mark);
    for (LONG y = inside.top; y < inside.bottom; ++y) {
      for (LONG x = inside.left; x < inside.right; ++x) {
        const bool edge =
            x < mark.left + ring || x >= mark.right - ring || y < mark.top + ring || y >= mark.bottom - ring;
        frame.Set(x, y, edge ? 0x000000u : 0xFFFFFFu);
      }
    }
  }
}

}  // namespace platform
