#pragma once
// Device-space rectangles and the clip lists built from them. Logical
// coordinates arrive as 32-bit values that may be anything; they are widened
// to 64 bits before an origin is added, and clamped once they are known to
// lie far outside every surface, so no arithmetic here can overflow.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Coordinates beyond this are off every surface (surfaces are at most
// 32767 pixels wide), so clamping to it keeps every rectangle test exact.
inline constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 30;

inline int ClampCoordinate(std::int64_t value) {
  return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

struct IntRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  IntRect Intersect(const IntRect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  bool operator==(const IntRect&) const = default;
};

// A logical rectangle moved by an origin, in 64-bit arithmetic and clamped.
inline IntRect OffsetRect64(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                            POINT origin) {
  return {ClampCoordinate(left + origin.x), ClampCoordinate(top + origin.y), ClampCoordinate(right + origin.x),
          ClampCoordinate(bottom + origin.y)};
}

inline RECT ToRect(const IntRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// A region as a list of disjoint, non-empty rectangles.
using ClipList = std::vector<IntRect>;

// Every part of list that lies inside rect.
ClipList IntersectClip(std::span<const IntRect> list, const IntRect& rect);
// Every part that lies inside both lists.
ClipList IntersectClip(std::span<const IntRect> a, std::span<const IntRect> b);
// Every part of list outside rect.
ClipList SubtractClip(std::span<const IntRect> list, const IntRect& rect);
ClipList SubtractClip(std::span<const IntRect> list, std::span<const IntRect> cut);
ClipList UnionClip(std::span<const IntRect> a, std::span<const IntRect> b);
IntRect ClipBounds(std::span<const IntRect> list);
bool ClipContains(std::span<const IntRect> list, int x, int y);

}  // namespace platform
