#pragma once
// Checks that every frame of a keyed picture has something drawn in it. An
// empty frame is almost always a drawing that is shifted, too small or
// missing a layer, and the suite would show nothing for that state.

#include "PictureSpec.h"
#include "Raster.h"
#include "Result.h"

namespace art {

// The picture's size must be a whole number of frames (the manifest checks
// that). The problem names the first empty frame by number, column and row.
Result<void> CheckFramesDrawn(const RgbRaster& picture, FrameGrid frames, Rgb key);

}  // namespace art
