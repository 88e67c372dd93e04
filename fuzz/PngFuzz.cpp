// PNG images arrive from resources and files a user may replace: any bytes
// must decode or fail cleanly, and what decodes must have the pixels its
// size says, within the limits it was given.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gdi/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ImageLimits limits{2048, 2048};
  auto image = platform::DecodePng(std::span(data, size), limits);
  if (!image) return 0;
  if (image->width <= 0 || image->height <= 0 || image->width > limits.maxWidth || image->height > limits.maxHeight ||
      image->pixels.size() != static_cast<std::size_t>(image->width) * image->height) {
    std::abort();
  }
  return 0;
}
