#pragma once
// Internal bitmap helpers for the image decoders and the modules area
// (bitmaps from resources).

#include <memory>

#include "base/Result.h"
#include "gdi/Surface.h"
#include "platform/GdiTypes.h"

namespace platform {

// A DIB section of depth 24 or 32 with rows in the given order.
Result<HBITMAP> CreateDib(int width, int height, int depth, RowOrder order);
// The surface behind a bitmap handle, or null.
std::shared_ptr<Surface> BitmapSurface(HBITMAP bitmap);

}  // namespace platform
