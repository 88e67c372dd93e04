// Regions and the DC's clip.
#include "gdi/GdiLookup.h"
#include "platform/Gdi.h"

namespace platform {
namespace {

// The count alone decides the type because a ClipList holds only disjoint, non-empty rectangles.
// No parts gives NULLREGION, one part is a plain rectangle, and two or more give COMPLEXREGION.
int RegionType(const ClipList& rects) {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Swaps reversed edges, so (10, 0, 5, 5) becomes (5, 0, 10, 5). OffsetRect64 with a zero origin
// then only clamps each edge to plus or minus kCoordinateLimit.
IntRect Normalized(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return OffsetRect64(left, top, right, bottom, POINT{0, 0});
}

}  // namespace
}  // namespace platform

using namespace platform;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  const IntRect rect = Normalized(left, top, right, bottom);
  ClipList rects;
  // A rectangle with zero width or height after normalising is not stored, so the new region
  // reports NULLREGION.
  if (!rect.Empty()) rects.push_back(rect);
  return AddObject<HRGN>(std::make_shared<RegionObject>(std::move(rects)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  // A null pointer yields a null handle, not an empty region.
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  auto target = Lookup<RegionObject>(destination, ObjectKind::Region);
  auto a = Lookup<RegionObject>(source1, ObjectKind::Region);
  // RGN_COPY reads only source1, so source2 is never looked up in that mode and may be any value.
  // Every other mode needs a valid source2.
  auto b = mode == RGN_COPY ? a : Lookup<RegionObject>(source2, ObjectKind::Region);
  // Any failed lookup returns ERROR before the destination is touched.
  if (!target || !a || !b) return ERROR;
  ClipList result;
  switch (mode) {
    case RGN_AND:
      result = IntersectClip(a->rects, b->rects);
      break;
    case RGN_OR:
      result = UnionClip(a->rects, b->rects);
      break;
    case RGN_XOR:
      // Built as (a minus b) united with (b minus a). For example, a = [0,10)x[0,10) and b =
      // [5,15)x[0,10) give [0,5) and [10,15), two parts, so the result is COMPLEXREGION.
      result = UnionClip(SubtractClip(a->rects, b->rects), SubtractClip(b->rects, a->rects));
      break;
    case RGN_DIFF:
      result = SubtractClip(a->rects, b->rects);
      break;
    case RGN_COPY:
      result = a->rects;
      break;
    default:
      // An unknown mode returns ERROR and leaves the destination as it was.
      return ERROR;
  }
  // The result is built in a local before it replaces target->rects. This keeps it correct when
  // destination is the same handle as a source.
  target->rects = std::move(result);
  return RegionType(target->rects);
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto found = Lookup<RegionObject>(region, ObjectKind::Region);
  if (!found || rect == nullptr) return ERROR;
  *rect = ToRect(ClipBounds(found->rects));
  // For an empty region ClipBounds gives an all-zero box, and the return is NULLREGION.
  return RegionType(found->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto found = Lookup<RegionObject>(region, ObjectKind::Region);
  // An unknown handle reads as FALSE, the same as a point outside the region.
  return found && ClipContains(found->rects, x, y) ? TRUE : FALSE;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  auto context = LookupDc(dc);
  if (!context) return ERROR;
  // The rectangle is converted to device space before it is intersected, because the DC keeps its
  // clip in device coordinates.
  return context->IntersectClip(context->ToDevice(left, top, right, bottom));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  auto context = LookupDc(dc);
  if (!context) return ERROR;
  return context->ExcludeClip(context->ToDevice(left, top, right, bottom));
}

int SelectClipRgn(HDC dc, HRGN region) {
  auto context = LookupDc(dc);
  if (!context) return ERROR;
  // A null region is handed to SelectClip as null, without any lookup.
  if (region == nullptr) return context->SelectClip(nullptr);
  auto found = Lookup<RegionObject>(region, ObjectKind::Region);
  if (!found) return ERROR;
  // A region is given in the DC's logical coordinates.
  ClipList device;
  // Region parts are stored without any origin, so the DC's logical-to-device mapping is applied
  // to each part only when the region is selected.
  for (const IntRect& rect : found->rects)
    device.push_back(context->ToDevice(rect.left, rect.top, rect.right, rect.bottom));
  return context->SelectClip(&device);
}

int GetClipBox(HDC dc, LPRECT rect) {
  auto context = LookupDc(dc);
  if (!context || rect == nullptr) return ERROR;
  const IntRect box = ClipBounds(context->EffectiveClip());
  const POINT origin = context->Origin();
  *rect = box.Empty() ? RECT{0, 0, 0, 0}
                      : RECT{box.left - origin.x, box.top - origin.y, box.right - origin.x, box.bottom - origin.y};
  return context->ClipType();
}
