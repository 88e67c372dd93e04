#pragma once
// The drawing engine: spans, rectangles, lines, ellipses, polygons and
// coverage masks on a surface, always inside a clip list. Every entry point
// walks only the pixels inside the clip, so a shape with huge coordinates
// costs no more than one that fits the surface.

#include <cstdint>
#include <span>

#include "gdi/Geometry.h"
#include "gdi/Surface.h"

namespace platform {

// How a pen or brush colour combines with the pixels under it (the
// handheld's binary raster operations).
enum class Mix { Copy, Xor, Invert, Black, White, Nop };

// A surface and the clip list to draw it through; the clip lies inside the
// surface's bounds.
struct Canvas {
  Surface& surface;
  std::span<const IntRect> clip;
};

// A point in device space before clipping; 64-bit so that logical
// coordinates plus any origin never overflow.
struct DevicePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

void FillRect(const Canvas& canvas, const IntRect& rect, Pixel color, Mix mix = Mix::Copy);
void PlotPixel(const Canvas& canvas, std::int64_t x, std::int64_t y, Pixel color, Mix mix = Mix::Copy);

// A line of the given pen width from a to b. A one-pixel line leaves out its
// last point, as the handheld's LineTo does; a wider one is stroked with a
// round pen centred on the line and covers both ends.
void DrawLine(const Canvas& canvas, DevicePoint a, DevicePoint b, int width, Pixel color, Mix mix = Mix::Copy);

// The ellipse inscribed in bounds (right and bottom exclusive): fill inside,
// then a ring of penWidth pixels on the edge. Either may be absent.
struct ShapeStyle {
  bool fill = false;
  Pixel fillColor = 0;
  int penWidth = 0;  // 0: no outline
  Pixel penColor = 0;
  Mix penMix = Mix::Copy;
};
void DrawEllipse(const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 const ShapeStyle& style);

// Fills a polygon by the even-odd rule, sampling pixel centres.
void FillPolygon(const Canvas& canvas, std::span<const DevicePoint> points, Pixel color);

// Blends color into the canvas through an 8-bit coverage mask placed with
// its top-left pixel at (x, y).
void BlendCoverage(const Canvas& canvas, std::int64_t x, std::int64_t y, int width, int height,
                   const std::uint8_t* coverage, int pitch, Pixel color);

}  // namespace platform
