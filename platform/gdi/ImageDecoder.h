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
  int width = 0;       // an exact size (nearest neighbour) in place of scale; 0 keeps
  int height = 0;      // the scaled size in that direction
};

// The largest encoded image read through a callback.
inline constexpr std::size_t kMaxEncodedImageBytes = std::size_t{64} << 20;

// A PNG or BMP image (recognised by its signature) as the pixels it holds.
Result<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits);
// The same as a bottom-up DIB section the caller owns.
Result<HBITMAP> DecodeImageToDib(std::span<const std::uint8_t> bytes, const ImageDecodeOptions& options);
// A decoded image as a bottom-up DIB section of width x height (nearest
// neighbour) at 24 or 32 bits.
Result<HBITMAP> ImageToDib(const DecodedImage& image, int width, int height, int bitDepth);

}  // namespace platform
