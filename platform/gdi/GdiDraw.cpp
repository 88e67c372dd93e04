// Colours and modes of a DC, pixels, lines and shapes.
#include <vector>

#include "gdi/GdiLookup.h"
#include "gdi/SysColors.h"
#include "platform/Gdi.h"

namespace platform {
namespace {

// The brush FillRect was given: a brush handle, or a system colour index
// plus one as the handheld also accepts.
std::optional<Pixel> BrushColor(HBRUSH brush) {
  // A live brush handle wins. A null brush gives no colour, so nothing is filled.
  if (auto object = Lookup<BrushObject>(brush, ObjectKind::Brush)) {
    if (object->null) return std::nullopt;
    return ToPixel(object->color);
  }
  // Otherwise the value is read as a system colour index plus one, so value 6 reads colour 5.
  // Table handles never fall in this range because their slot numbers start at 0x1000. A value of
  // 0, or one above 32 bits, gives no colour.
  const std::uintptr_t value = HandleValue(brush);
  COLORREF color = 0;
  if (value >= 1 && value <= 0xFFFFFFFFu && DefaultSysColor(static_cast<int>(value - 1), color)) return ToPixel(color);
  return std::nullopt;
}

// The outline of a rectangle drawn with a pen of the given width, centred on
// the edge pixels, as four bands that do not overlap.
void StrokeRectangle(const DeviceContext& dc, std::int64_t left, std::int64_t top, std::int64_t right,
                     std::int64_t bottom) {
  // Each band spans pen.width pixels centred on the edge pixels. With width 3, left 10 and right
  // 20, low is 1, outerL is 9 and outerR is 21. With width 1 the outer box is the rectangle
  // itself.
  const PenObject& pen = dc.Pen();
  const std::int64_t width = pen.width, low = pen.width / 2;
  const std::int64_t outerL = left - low, outerT = top - low;
  const std::int64_t outerR = right - 1 - low + width, outerB = bottom - 1 - low + width;
  const Canvas canvas = dc.GetCanvas();
  const Pixel color = ToPixel(pen.color);
  const Mix mix = dc.PenMix();
  // The top and bottom bands are clamped so they never overlap when the box is thinner than two
  // pen widths. The side bands cover only the rows between them, so no pixel gets the mix twice.
  const std::int64_t topEnd = std::min(outerT + width, outerB);
  const std::int64_t bottomStart = std::max(outerB - width, topEnd);
  FillRect(canvas, dc.ToDevice(outerL, outerT, outerR, topEnd), color, mix);
  FillRect(canvas, dc.ToDevice(outerL, bottomStart, outerR, outerB), color, mix);
  const std::int64_t leftEnd = std::min(outerL + width, outerR);
  const std::int64_t rightStart = std::max(outerR - width, leftEnd);
  FillRect(canvas, dc.ToDevice(outerL, topEnd, leftEnd, bottomStart), color, mix);
  FillRect(canvas, dc.ToDevice(rightStart, topEnd, outerR, bottomStart), color, mix);
}

void Stroke(const DeviceContext& dc, const POINT& a, const POINT& b) {
  const PenObject& pen = dc.Pen();
  // A null pen draws nothing, although LineTo still moves the current position.
  if (pen.Null()) return;
  DrawLine(dc.GetCanvas(), dc.ToDevice(a.x, a.y), dc.ToDevice(b.x, b.y), pen.width, ToPixel(pen.color), dc.PenMix());
}

}  // namespace
}  // namespace platform

using namespace platform;

COLORREF SetTextColor(HDC dc, COLORREF color) {
  auto context = LookupDc(dc);
  if (!context) return CLR_INVALID;
  // Only the low 24 bits are kept. The old colour is returned, or CLR_INVALID for an unknown DC.
  return std::exchange(context->textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc) {
  auto context = LookupDc(dc);
  return context ? context->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  auto context = LookupDc(dc);
  if (!context) return CLR_INVALID;
  return std::exchange(context->bkColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc) {
  auto context = LookupDc(dc);
  return context ? context->bkColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
  auto context = LookupDc(dc);
  // Any mode other than these two is refused with 0, and the DC is left unchanged.
  if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(context->bkMode, mode);
}

int GetBkMode(HDC dc) {
  auto context = LookupDc(dc);
  return context ? context->bkMode : 0;
}

int SetROP2(HDC dc, int mode) {
  auto context = LookupDc(dc);
  // Modes outside R2_BLACK..R2_WHITE are refused with 0.
  if (!context || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(context->rop2, mode);
}

int GetROP2(HDC dc) {
  auto context = LookupDc(dc);
  return context ? context->rop2 : 0;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto context = LookupDc(dc);
  if (!context) return CLR_INVALID;
  const DevicePoint p = context->ToDevice(x, y);
  const Canvas canvas = context->GetCanvas();
  // The device point is range-checked before it is narrowed to int, then checked against the clip.
  // If it falls outside either, nothing is written and CLR_INVALID is returned.
  if (p.x < INT32_MIN || p.x > INT32_MAX || p.y < INT32_MIN || p.y > INT32_MAX ||
      !ClipContains(canvas.clip, static_cast<int>(p.x), static_cast<int>(p.y))) {
    return CLR_INVALID;
  }
  // The colour is first brought to what the surface can hold, and that stored colour is returned,
  // so the result can differ from the colour asked for.
  const Pixel stored = canvas.surface.Representable(ToPixel(color));
  canvas.surface.Set(static_cast<int>(p.x), static_cast<int>(p.y), stored);
  return ToColorRef(stored);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto context = LookupDc(dc);
  if (!context) return CLR_INVALID;
  const DevicePoint p = context->ToDevice(x, y);
  const Canvas canvas = context->GetCanvas();
  if (p.x < INT32_MIN || p.x > INT32_MAX || p.y < INT32_MIN || p.y > INT32_MAX ||
      !ClipContains(canvas.clip, static_cast<int>(p.x), static_cast<int>(p.y))) {
    return CLR_INVALID;
  }
  return ToColorRef(canvas.surface.Get(static_cast<int>(p.x), static_cast<int>(p.y)));
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  auto context = LookupDc(dc);
  if (!context) return FALSE;
  // The old position is reported before it is replaced.
  if (previous != nullptr) *previous = context->position;
  context->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  auto context = LookupDc(dc);
  if (!context) return FALSE;
  // The line starts at the current position, which then moves to the end point, so chained LineTo
  // calls join up.
  Stroke(*context, context->position, POINT{x, y});
  context->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  auto context = LookupDc(dc);
  if (!context || points == nullptr || count < 2) return FALSE;
  // Draws count - 1 segments and leaves the current position alone.
  for (int i = 0; i + 1 < count; ++i) Stroke(*context, points[i], points[i + 1]);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  auto context = LookupDc(dc);
  if (!context || points == nullptr || count < 2) return FALSE;
  // The interior is filled first so that the outline is drawn over it. Without a brush pattern,
  // only the outline is drawn.
  if (auto pattern = context->Pattern(context->Brush())) {
    std::vector<DevicePoint> device;
    device.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) device.push_back(context->ToDevice(points[i].x, points[i].y));
    FillPolygon(context->GetCanvas(), device, *pattern);
  }
  // The modulo closes the shape from the last point back to the first, so two points give the same
  // segment twice.
  for (int i = 0; i < count; ++i) Stroke(*context, points[i], points[(i + 1) % count]);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto context = LookupDc(dc);
  if (!context) return FALSE;
  // Corners are put in order using 64-bit values, so r - 1 below cannot overflow.
  std::int64_t l = left, t = top, r = right, b = bottom;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  // An empty rectangle draws nothing but still succeeds.
  if (r == l || b == t) return TRUE;
  const bool pen = !context->Pen().Null();
  if (auto pattern = context->Pattern(context->Brush())) {
    // Without a pen the handheld leaves out the right column and bottom row.
    FillRect(context->GetCanvas(), context->ToDevice(l, t, pen ? r : r - 1, pen ? b : b - 1), *pattern);
  }
  if (pen) StrokeRectangle(*context, l, t, r, b);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  auto context = LookupDc(dc);
  if (!context) return FALSE;
  // The corners go to DrawEllipse unsorted. Members left unset keep ShapeStyle's defaults.
  ShapeStyle style;
  if (auto pattern = context->Pattern(context->Brush())) {
    style.fill = true;
    style.fillColor = *pattern;
  }
  if (!context->Pen().Null()) {
    style.penWidth = context->Pen().width;
    style.penColor = ToPixel(context->Pen().color);
    style.penMix = context->PenMix();
  }
  const DevicePoint a = context->ToDevice(left, top), b = context->ToDevice(right, bottom);
  DrawEllipse(context->GetCanvas(), a.x, a.y, b.x, b.y, style);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto context = LookupDc(dc);
  if (!context || rect == nullptr) return 0;
  const auto color = BrushColor(brush);
  // A null brush succeeds with 1 without drawing; an unknown handle that is no system colour index
  // gives 0.
  if (!color) return Lookup<BrushObject>(brush, ObjectKind::Brush) ? 1 : 0;
  // The colour comes from the brush argument, not from the brush selected into the DC.
  platform::FillRect(context->GetCanvas(), context->ToDevice(rect->left, rect->top, rect->right, rect->bottom), *color);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  auto context = LookupDc(dc);
  if (!context || rect == nullptr) return FALSE;
  // Mix::Invert does the work, inverting the pixels already in the rectangle rather than painting
  // a brush colour.
  platform::FillRect(context->GetCanvas(), context->ToDevice(rect->left, rect->top, rect->right, rect->bottom), 0,
                     Mix::Invert);
  return TRUE;
}
