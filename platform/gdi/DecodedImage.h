#pragma once
// An image as the decoders produce it, before it becomes a bitmap.

#include <cstdint>
#include <vector>

#include "base/Result.h"

namespace platform {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // top row first, 0xAARRGGBB
};

// The largest image a decoder accepts: the caller's limits (0 for none)
// and, always, what a bitmap can hold.
struct ImageLimits {
  int maxWidth = 0;
  int maxHeight = 0;
};

// Refuses a size before anything is allocated for it.
Result<void> CheckImageSize(std::int64_t width, std::int64_t height, const ImageLimits& limits);

}  // namespace platform
