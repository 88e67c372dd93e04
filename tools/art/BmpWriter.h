#pragma once
// Writes 24-bit device-independent bitmaps, the form LoadBitmap reads from a
// module's bitmap resources and from .bmp files.

#include <cstdint>
#include <vector>

#include "Raster.h"

namespace art {

// A complete .bmp file: file header, 40-byte information header, then the
// rows bottom-up in blue-green-red order, each padded to four bytes. The
// resolution field records dpi (96 or 192) in pixels per metre.
std::vector<std::uint8_t> EncodeBmp(const RgbRaster& picture, int dpi);

}  // namespace art
