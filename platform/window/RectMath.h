#pragma once
// Small RECT operations for the window manager. Right and bottom edges are
// exclusive, as everywhere on the handheld.

#include <algorithm>

#include "platform/Types.h"

namespace platform {

inline bool IsEmptyRect(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

inline RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  return IsEmptyRect(result) ? RECT{0, 0, 0, 0} : result;
}

// The smallest rectangle holding both; an empty one counts for nothing.
inline RECT BoundingRect(const RECT& a, const RECT& b) {
  if (IsEmptyRect(a)) return IsEmptyRect(b) ? RECT{0, 0, 0, 0} : b;
  if (IsEmptyRect(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

inline RECT OffsetBy(const RECT& rect, LONG dx, LONG dy) {
  return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

inline bool RectContains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

inline bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace platform
