/*
 * Software drawing onto a Canvas, which is a surface plus a clip list, with every write tested
 * against each clip rectangle. Spans go through FillSpan, which applies the mix. Polygons, discs
 * and ellipses are scan-converted row by row, sampling pixel centres in double precision. Thin
 * lines use an exact integer stepper with 128-bit intermediates, and coverage masks are blended
 * pixel by pixel. Colours are passed through Representable before they are written.
 */
#include "gdi/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Used in DrawLine so that 2 * i * |delta| cannot overflow 64 bits.
__extension__ using Int128 = __int128;

// Treats the row as 4-byte pixels, so it is used only when BytesPerPixel() is 4.
std::uint32_t* Row32(Surface& surface, int y) { return reinterpret_cast<std::uint32_t*>(surface.Row(y)); }

// Xor, Invert, Black and White keep only the low 24 bits, while Copy keeps the colour's top byte.
// Any value not listed falls back to Copy.
Pixel Mixed(Pixel under, Pixel color, Mix mix) {
  switch (mix) {
    case Mix::Copy:
      return color;
    case Mix::Xor:
      return (under ^ color) & 0xFFFFFFu;
    case Mix::Invert:
      return ~under & 0xFFFFFFu;
    case Mix::Black:
      return 0;
    case Mix::White:
      return 0xFFFFFFu;
    case Mix::Nop:
      return under;
  }
  return color;
}

// One row of pixels [x0, x1), already clipped.
void FillSpan(Surface& surface, int y, int x0, int x1, Pixel color, Mix mix) {
  // Nop leaves every pixel as it is, so the row is skipped.
  if (x0 >= x1 || mix == Mix::Nop) return;
  // The fast path fills whole 32-bit words; other mixes and depths go pixel by pixel through Get
  // and Set.
  if (mix == Mix::Copy && surface.BytesPerPixel() == 4) {
    std::fill(Row32(surface, y) + x0, Row32(surface, y) + x1, color);
    return;
  }
  for (int x = x0; x < x1; ++x) surface.Set(x, y, Mixed(surface.Get(x, y), color, mix));
}

// Fills the pixels of row y whose centres lie in [from, to] (inclusive
// bounds in pixel indexes), inside every clip rectangle.
void FillRowRange(const Canvas& canvas, int y, double from, double to, Pixel color, Mix mix) {
  // Each clip part is filled separately. The parts are disjoint, so no pixel is mixed twice, which
  // matters for Xor.
  for (const IntRect& clip : canvas.clip) {
    if (y < clip.top || y >= clip.bottom) continue;
    const double lo = std::max(from, static_cast<double>(clip.left));
    // The minus 1 is needed because to is inclusive. For example, clip [0,10) with from 2 and to
    // 12 gives lo 2 and hi 9, the span [2,10).
    const double hi = std::min(to, static_cast<double>(clip.right - 1));
    if (lo > hi) continue;
    FillSpan(canvas.surface, y, static_cast<int>(lo), static_cast<int>(hi) + 1, color, mix);
  }
}

// The rows of the canvas's clip bounds that a shape spanning [top, bottom)
// can touch.
std::pair<int, int> ClipRows(const Canvas& canvas, double top, double bottom) {
  const IntRect bounds = ClipBounds(canvas.clip);
  // Rows are clamped to the clip bounds. An empty clip gives all-zero bounds, and therefore no
  // rows.
  const int first = static_cast<int>(std::max<double>(bounds.top, std::floor(top)));
  const int last = static_cast<int>(std::min<double>(bounds.bottom, std::ceil(bottom)));
  return {first, last};
}

// Pixels of row y whose centres lie inside the ellipse with centre (cx, cy)
// and half-axes (a, b), as inclusive pixel indexes; false when none.
bool EllipseRow(double cx, double cy, double a, double b, int y, double& from, double& to) {
  if (a <= 0 || b <= 0) return false;
  // Samples each row at its centre, y + 0.5, scaled by the vertical half-axis.
  const double dy = (y + 0.5 - cy) / b;
  if (dy * dy > 1.0) return false;
  const double half = a * std::sqrt(1.0 - dy * dy);
  // A pixel is in when its centre x + 0.5 lies within cx ± half. For example, cx 5 and half 2 give
  // pixels 3 to 6, with centres 3.5 to 6.5.
  from = std::ceil(cx - half - 0.5);
  to = std::floor(cx + half - 0.5);
  return from <= to;
}

struct PointF {
  double x;
  double y;
};

void FillPolygonF(const Canvas& canvas, std::span<const PointF> points, Pixel color, Mix mix) {
  // Fewer than three points enclose nothing.
  if (points.size() < 3) return;
  double top = points[0].y, bottom = points[0].y;
  for (const PointF& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const auto [first, last] = ClipRows(canvas, top, bottom);
  std::vector<double> crossings;
  for (int y = first; y < last; ++y) {
    const double sample = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PointF& a = points[i];
      const PointF& b = points[(i + 1) % points.size()];
      // The half-open test skips horizontal edges and counts a shared vertex once. It also
      // guarantees that a.y differs from b.y in the division.
      if ((a.y <= sample && sample < b.y) || (b.y <= sample && sample < a.y)) {
        crossings.push_back(a.x + (sample - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    // After sorting, crossings are paired in order, so the polygon is filled by the even-odd rule.
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixel centres in [left, right): left edges in, right edges out.
      const double from = std::ceil(crossings[i] - 0.5);
      // For example, crossings at 2.3 and 6.5 give pixels 2 to 5; pixel 6, whose centre is 6.5,
      // lies on the right edge and stays out.
      const double to = std::ceil(crossings[i + 1] - 0.5) - 1;
      FillRowRange(canvas, y, from, to, color, mix);
    }
  }
}

// A disc is an ellipse with equal half-axes, scanned over the rows it can touch.
void FillDisc(const Canvas& canvas, PointF centre, double radius, Pixel color, Mix mix) {
  const auto [first, last] = ClipRows(canvas, centre.y - radius, centre.y + radius);
  for (int y = first; y < last; ++y) {
    double from = 0, to = 0;
    if (EllipseRow(centre.x, centre.y, radius, radius, y, from, to)) FillRowRange(canvas, y, from, to, color, mix);
  }
}

}  // namespace

void FillRect(const Canvas& canvas, const IntRect& rect, Pixel color, Mix mix) {
  // The colour is converted once; an empty rectangle or an empty clip draws nothing.
  color = canvas.surface.Representable(color);
  for (const IntRect& clip : canvas.clip) {
    const IntRect part = rect.Intersect(clip);
    if (part.Empty()) continue;
    for (int y = part.top; y < part.bottom; ++y) FillSpan(canvas.surface, y, part.left, part.right, color, mix);
  }
}

void PlotPixel(const Canvas& canvas, std::int64_t x, std::int64_t y, Pixel color, Mix mix) {
  // Coordinates beyond the limit are dropped before narrowing to int, so the cast cannot wrap.
  if (x < -kCoordinateLimit || x > kCoordinateLimit || y < -kCoordinateLimit || y > kCoordinateLimit) return;
  const int ix = static_cast<int>(x), iy = static_cast<int>(y);
  if (!ClipContains(canvas.clip, ix, iy)) return;
  Surface& surface = canvas.surface;
  surface.Set(ix, iy, Mixed(surface.Get(ix, iy), surface.Representable(color), mix));
}

void DrawLine(const Canvas& canvas, DevicePoint a, DevicePoint b, int width, Pixel color, Mix mix) {
  // An empty clip or a pen width of zero or less draws nothing.
  if (canvas.clip.empty() || width <= 0) return;
  if (width > 1) {
    // A wide pen is a round brush dragged along the line: the band between
    // the two ends and a disc on each end, all centred on pixel centres.
    color = canvas.surface.Representable(color);
    const PointF from{static_cast<double>(a.x) + 0.5, static_cast<double>(a.y) + 0.5};
    const PointF to{static_cast<double>(b.x) + 0.5, static_cast<double>(b.y) + 0.5};
    const double radius = width / 2.0;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    if (length > 0) {
      // (nx, ny) is the perpendicular scaled to the radius. For example, width 4 from (0.5,0.5) to
      // (10.5,0.5) gives nx 0 and ny 2, a band from y -1.5 to 2.5.
      const double nx = -(to.y - from.y) / length * radius, ny = (to.x - from.x) / length * radius;
      const PointF band[] = {
          {from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}};
      FillPolygonF(canvas, band, color, mix);
    }
    FillDisc(canvas, from, radius, color, mix);
    // A zero-length wide line is a single disc.
    if (length > 0) FillDisc(canvas, to, radius, color, mix);
    return;
  }
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  // A thin line whose ends coincide draws nothing.
  if (adx == 0 && ady == 0) return;
  // At exactly 45 degrees the line steps along x.
  const bool xMajor = adx >= ady;
  // Steps 0 to steps-1 are plotted, so the end point is left out; for example, (0,0) to (4,0)
  // plots x 0 to 3.
  const std::int64_t steps = xMajor ? adx : ady;
  const std::int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
  const std::int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t minorDelta = xMajor ? dy : dx;
  // Only the steps whose major coordinate lies inside the clip bounds are
  // walked, so a line crossing the surface from far away costs no more than
  // the part that can show.
  const IntRect bounds = ClipBounds(canvas.clip);
  // hi is the last pixel index inside the bounds, not the exclusive edge.
  const std::int64_t lo = xMajor ? bounds.left : bounds.top, hi = (xMajor ? bounds.right : bounds.bottom) - 1;
  std::int64_t first = 0, last = steps - 1;
  if (majorStep > 0) {
    // For example, major0 -1000 with bounds 0 to 99 gives first 1000 and last at most 1099.
    first = std::max(first, lo - major0);
    last = std::min(last, hi - major0);
  } else {
    // Moving backwards, a step reaches lower coordinates, so the two bounds swap roles.
    first = std::max(first, major0 - hi);
    last = std::min(last, major0 - lo);
  }
  color = canvas.surface.Representable(color);
  for (std::int64_t i = first; i <= last; ++i) {
    // The minor coordinate rounded to the nearest pixel, ties away from the
    // start, in exact arithmetic.
    const Int128 num = static_cast<Int128>(2) * i * (minorDelta < 0 ? -minorDelta : minorDelta) + steps;
    // This is floor((2i|d| + steps) / (2 steps)). For example, steps 4 and |d| 1 give offset 0 at
    // i 1 and offset 1 at i 2, where the exact half rounds away from the start.
    const std::int64_t offset = static_cast<std::int64_t>(num / (2 * static_cast<Int128>(steps)));
    // The rounding is done on the magnitude and the sign applied afterwards, so lines going either
    // way round alike.
    const std::int64_t minor = minor0 + (minorDelta < 0 ? -offset : offset);
    const std::int64_t major = major0 + i * majorStep;
    // The minor coordinate was never narrowed to the bounds, so PlotPixel's range and clip tests
    // catch it.
    PlotPixel(canvas, xMajor ? major : minor, xMajor ? minor : major, color, mix);
  }
}

void DrawEllipse(const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 const ShapeStyle& style) {
  if (canvas.clip.empty()) return;
  // Corners given in either order are normalised first.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const int pen = style.penWidth;
  // The pen is centred on the edge pixels as a band of its width; without a
  // pen the shape is one pixel smaller, as the handheld draws it.
  double outerL = static_cast<double>(left) - pen / 2, outerT = static_cast<double>(top) - pen / 2;
  double outerR = static_cast<double>(right) - 1 - pen / 2 + pen;
  double outerB = static_cast<double>(bottom) - 1 - pen / 2 + pen;
  // Without a pen the outer edges stop at right-1 and bottom-1, and the inner ellipse equals the
  // outer one.
  if (pen == 0) {
    outerR = static_cast<double>(right) - 1;
    outerB = static_cast<double>(bottom) - 1;
  }
  const double innerL = outerL + pen, innerT = outerT + pen, innerR = outerR - pen, innerB = outerB - pen;
  const double ocx = (outerL + outerR) / 2, ocy = (outerT + outerB) / 2;
  const double oa = (outerR - outerL) / 2, ob = (outerB - outerT) / 2;
  const double icx = (innerL + innerR) / 2, icy = (innerT + innerB) / 2;
  const double ia = (innerR - innerL) / 2, ib = (innerB - innerT) / 2;
  const Pixel fill = canvas.surface.Representable(style.fillColor);
  const Pixel penColor = canvas.surface.Representable(style.penColor);
  const auto [first, last] = ClipRows(canvas, outerT, outerB);
  for (int y = first; y < last; ++y) {
    double of = 0, ot = 0, inf = 0, it = 0;
    if (!EllipseRow(ocx, ocy, oa, ob, y, of, ot)) continue;
    const bool inner = EllipseRow(icx, icy, ia, ib, y, inf, it);
    // The interior is always filled with Copy, whatever mix the pen uses.
    if (inner && style.fill) FillRowRange(canvas, y, inf, it, fill, Mix::Copy);
    if (pen > 0) {
      if (inner) {
        // On rows that also cross the inner ellipse, the pen covers only the pixels outside the
        // inner span, on both sides.
        FillRowRange(canvas, y, of, inf - 1, penColor, style.penMix);
        FillRowRange(canvas, y, it + 1, ot, penColor, style.penMix);
      } else {
        // Rows above and below the inner ellipse are drawn entirely in the pen colour.
        FillRowRange(canvas, y, of, ot, penColor, style.penMix);
      }
    }
  }
}

// Integer vertices become pixel corners here, whereas wide lines place their ends at pixel
// centres.
void FillPolygon(const Canvas& canvas, std::span<const DevicePoint> points, Pixel color) {
  std::vector<PointF> converted;
  converted.reserve(points.size());
  for (const DevicePoint& p : points) converted.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  FillPolygonF(canvas, converted, canvas.surface.Representable(color), Mix::Copy);
}

void BlendCoverage(const Canvas& canvas, std::int64_t x, std::int64_t y, int width, int height,
                   const std::uint8_t* coverage, int pitch, Pixel color) {
  // A zero-sized mask or a null mask draws nothing.
  if (width <= 0 || height <= 0 || coverage == nullptr) return;
  Surface& surface = canvas.surface;
  // The box is built in 64 bits and clamped, so x + width cannot overflow.
  const IntRect box = OffsetRect64(x, y, x + width, y + height, POINT{0, 0});
  const Pixel solid = surface.Representable(color);
  // The channels are taken from the unconverted colour for blending, while full coverage writes
  // the converted solid colour.
  const int cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  for (const IntRect& clip : canvas.clip) {
    const IntRect part = box.Intersect(clip);
    if (part.Empty()) continue;
    for (int py = part.top; py < part.bottom; ++py) {
      // Mask rows are pitch bytes apart; the offsets from (x, y) select the mask byte that goes
      // with each pixel.
      const std::uint8_t* mask = coverage + static_cast<std::ptrdiff_t>(py - y) * pitch;
      for (int px = part.left; px < part.right; ++px) {
        const int alpha = mask[px - x];
        if (alpha == 0) continue;
        // Full coverage, or any coverage on a monochrome surface, becomes a 128 threshold: a value
        // of 128 or more sets the solid colour, and anything less leaves the pixel alone.
        if (alpha == 255 || surface.Monochrome()) {
          if (alpha >= 128) surface.Set(px, py, solid);
          continue;
        }
        const Pixel under = surface.Get(px, py);
        const int ur = (under >> 16) & 0xFF, ug = (under >> 8) & 0xFF, ub = under & 0xFF;
        // Adds (c - u) * alpha / 255, rounded to the nearest value. For example, u 0, c 255 and
        // alpha 128 give 128, while u 255, c 0 and alpha 128 give 127.
        const auto blend = [alpha](int u, int c) { return u + ((c - u) * alpha + (c > u ? 127 : -127)) / 255; };
        // The blended pixel has its top byte cleared.
        surface.Set(px, py,
                    (static_cast<Pixel>(blend(ur, cr)) << 16) | (static_cast<Pixel>(blend(ug, cg)) << 8) |
                        static_cast<Pixel>(blend(ub, cb)));
      }
    }
  }
}

}  // namespace platform
