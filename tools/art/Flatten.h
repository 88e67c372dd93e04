#pragma once
// Turns what the SVG renderer drew (colour with straight alpha) into the
// 24-bit picture a colour-keyed blit needs, where every pixel is either
// exactly the key colour or a drawn colour that is not the key.

#include <optional>

#include "PictureSpec.h"
#include "Raster.h"
#include "Result.h"

namespace art {

// A pixel at least this opaque is drawn; anything fainter is background.
inline constexpr int kDrawnAlpha = 128;

// With a key: background pixels (alpha below kDrawnAlpha) become the key,
// and drawn pixels keep their own colour without its coverage, so an
// anti-aliased edge is never blended towards the key (which would leave a
// fringe of the key's hue around every shape once the key is blitted away).
// A fully opaque pixel of exactly the key colour is a problem: the artist
// painted the key, and it would vanish. An edge pixel whose colour comes out
// as the key only through the renderer's rounding of a nearby colour is
// moved one step off the key instead.
// Without a key, every pixel must be fully opaque, as nothing will show
// through it.
Result<RgbRaster> Flatten(const RgbaRaster& drawn, std::optional<Rgb> key);

}  // namespace art
