#pragma once
// Windows bitmap files: uncompressed 1-, 4-, 8-, 16-, 24- and 32-bit
// images with the core or any later info header, bottom-up or top-down,
// and bit-field masks for 16 and 32 bits. Every offset and size is checked
// against the bytes there are.

#include <cstdint>
#include <span>

#include "gdi/DecodedImage.h"

namespace platform {

bool LooksLikeBmp(std::span<const std::uint8_t> bytes);
Result<DecodedImage> DecodeBmp(std::span<const std::uint8_t> bytes, const ImageLimits& limits);

}  // namespace platform
