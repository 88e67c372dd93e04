/*
 * Set operations on clip lists, which are vectors of disjoint, non-empty rectangles used for
 * regions and DC clips. Intersection cuts every part, and subtraction splits each part around a
 * hole into at most four pieces. Union appends the part of b that a does not already cover. Every
 * result keeps the list disjoint and free of empty rectangles, but adjacent pieces are never
 * merged, so a list can grow with each operation. Bounds and point tests scan the whole list.
 */
#include "gdi/Geometry.h"

namespace platform {

// Parts keep their order, and parts that miss rect are dropped.
ClipList IntersectClip(std::span<const IntRect> list, const IntRect& rect) {
  ClipList result;
  for (const IntRect& part : list) {
    const IntRect cut = part.Intersect(rect);
    if (!cut.Empty()) result.push_back(cut);
  }
  return result;
}

ClipList IntersectClip(std::span<const IntRect> a, std::span<const IntRect> b) {
  // Pairwise intersections of two disjoint lists are disjoint themselves.
  ClipList result;
  // This costs one Intersect for each pair, that is, size(a) times size(b).
  for (const IntRect& part : a) {
    for (const IntRect& other : b) {
      const IntRect cut = part.Intersect(other);
      if (!cut.Empty()) result.push_back(cut);
    }
  }
  return result;
}

ClipList SubtractClip(std::span<const IntRect> list, const IntRect& rect) {
  ClipList result;
  for (const IntRect& part : list) {
    const IntRect cut = part.Intersect(rect);
    if (cut.Empty()) {
      result.push_back(part);
      continue;
    }
    // What is left of a rectangle around a hole: full-width bands above and
    // below, and the pieces left and right of the hole between them.
    if (part.top < cut.top) result.push_back({part.left, part.top, part.right, cut.top});
    if (cut.bottom < part.bottom) result.push_back({part.left, cut.bottom, part.right, part.bottom});
    if (part.left < cut.left) result.push_back({part.left, cut.top, cut.left, cut.bottom});
    if (cut.right < part.right) result.push_back({cut.right, cut.top, part.right, cut.bottom});
  }
  return result;
}

ClipList SubtractClip(std::span<const IntRect> list, std::span<const IntRect> cut) {
  ClipList result(list.begin(), list.end());
  // Holes are taken one at a time, and each pass cuts the pieces left by the one before.
  for (const IntRect& hole : cut) result = SubtractClip(result, hole);
  return result;
}

ClipList UnionClip(std::span<const IntRect> a, std::span<const IntRect> b) {
  ClipList result(a.begin(), a.end());
  // Only the part of b outside a is appended, so overlapping area is listed once and the result
  // stays disjoint.
  const ClipList rest = SubtractClip(b, a);
  result.insert(result.end(), rest.begin(), rest.end());
  return result;
}

IntRect ClipBounds(std::span<const IntRect> list) {
  // An empty list gives an all-zero rectangle, which Empty() reports as empty.
  if (list.empty()) return {};
  // Seeding from the first part, not from zeros, keeps a list far from the origin from being
  // stretched to include it.
  IntRect bounds = list.front();
  for (const IntRect& part : list) {
    bounds.left = std::min(bounds.left, part.left);
    bounds.top = std::min(bounds.top, part.top);
    bounds.right = std::max(bounds.right, part.right);
    bounds.bottom = std::max(bounds.bottom, part.bottom);
  }
  return bounds;
}

bool ClipContains(std::span<const IntRect> list, int x, int y) {
  return std::any_of(list.begin(), list.end(), [&](const IntRect& part) { return part.Contains(x, y); });
}

}  // namespace platform
