#pragma once
// PNG through libpng's simplified reader: every colour type, bit depth,
// palette and transparency chunk comes out as 8-bit BGRA.

#include <cstdint>
#include <span>

#include "gdi/DecodedImage.h"

namespace platform {

bool LooksLikePng(std::span<const std::uint8_t> bytes);
Result<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits);

}  // namespace platform
