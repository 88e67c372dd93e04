#pragma once
// Decoding images into DIB sections. The modules area decodes bitmap and
// PNG resources with DecodeImageToDib; DecompressImageIndirect feeds it
// from the caller's read callback.

#include <cstdint>
#include <span>

#include "base/Result.h"
#include "gdi/DecodedImage.h"
#include "platform/GdiTypes.h"

namespace platform {

struct ImageDecodeOptions {
  int bitDepth = 32;   // 24 or less: a 24-bit DIB; more: 32-bit, alpha kept in the fourth byte
  ImageLimits limits;  // refused beyond these (0: no limit of the caller's)
  int scale = 100;     // percent, nearest neighbour
};

// The largest encoded image read through a callback.
inline constexpr std::size_t kMaxEncodedImageBytes = std::size_t{64} << 20;

// A PNG or BMP image (recognised by its signature) as the pixels it holds.
Result<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
// The same as a bottom-up DIB section the caller owns.
Result<HBITMAP> DecodeImageToDib(std::span<const std::uint8_t> bytes, const ImageDecodeOptions& options);

}  // namespace platform
