#pragma once
// Block transfers between surfaces: the handheld's ternary raster
// operations, nearest-neighbour stretching and colour-keyed copies. The
// source may be the destination itself; overlapping blocks copy as if
// through a separate buffer.

#include <cstdint>
#include <optional>

#include "gdi/Rasterizer.h"

namespace platform {

// How monochrome and colour pixels meet in a blit, from the two DCs'
// colours: a monochrome source's black becomes the destination's text
// colour and its white the background colour; a colour source drawn into a
// monochrome destination is white where it equals the source's background
// colour and black elsewhere.
struct BlitColors {
  Pixel destinationText = 0;
  Pixel destinationBackground = 0xFFFFFF;
  Pixel sourceBackground = 0xFFFFFF;
};

struct BlitSource {
  const Surface* surface = nullptr;  // null when the operation reads no source
  std::int64_t x = 0;                // the source pixel for the destination's left edge
  std::int64_t y = 0;
  BlitColors colors;
};

// Whether a raster operation reads the source, the pattern or the destination.
bool RopUsesSource(std::uint32_t rop);
bool RopUsesPattern(std::uint32_t rop);

// Copies into rect of the canvas (device coordinates). pattern is the
// brush colour, absent for a null brush (pattern operations then draw
// nothing). Returns false when the operation needs a source and has none.
bool BlitRect(const Canvas& canvas, const IntRect& rect, const BlitSource& source, std::uint32_t rop,
              std::optional<Pixel> pattern);

// Scales the source block (sourceWidth x sourceHeight at source.x/y) onto
// the destination block; negative sizes mirror. With a key, source pixels of
// that colour are left out and the operation is a plain copy.
struct StretchRequest {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
  std::int64_t sourceWidth = 0, sourceHeight = 0;
  std::uint32_t rop = 0x00CC0020u;
  std::optional<Pixel> key;
};
bool StretchRect(const Canvas& canvas, const StretchRequest& request, const BlitSource& source,
                 std::optional<Pixel> pattern);

}  // namespace platform
