#pragma once
// PNG in and out through libpng: the renderer's output is read as colour
// with straight alpha, and the finished pictures are written as 24-bit
// colour, which every PNG reader of the suite accepts.

#include <cstdint>
#include <span>
#include <vector>

#include "Raster.h"
#include "Result.h"

namespace art {

// Decodes any PNG (palette, grey, 16-bit, with or without alpha) to 8-bit
// colour with straight alpha. A picture over 16384 pixels on a side is
// refused rather than allocated.
Result<RgbaRaster> DecodePng(std::span<const std::uint8_t> bytes);

// Encodes a 24-bit PNG: no alpha, no palette, no time stamp, so the same
// picture always gives the same bytes.
Result<std::vector<std::uint8_t>> EncodePng(const RgbRaster& picture);

}  // namespace art
