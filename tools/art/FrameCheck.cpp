/*
 * Fails with a problem naming the first frame, in row-major order, whose pixels all equal the key
 * colour. It cuts the picture into frames through FrameGrid::FrameSize and scans each frame's
 * rectangle, stopping at the first drawn pixel.
 */
#include "FrameCheck.h"

namespace art {

namespace {

// Returns at the first pixel that differs from the key, so a frame with drawing in its top-left
// corner is decided almost at once.
bool HasDrawnPixel(const RgbRaster& picture, int left, int top, Size frame, Rgb key) {
  for (int y = top; y < top + frame.height; ++y) {
    for (int x = left; x < left + frame.width; ++x) {
      if (ColourAt(picture, x, y) != key) return true;
    }
  }
  return false;
}

}  // namespace

Result<void> CheckFramesDrawn(const RgbRaster& picture, FrameGrid frames, Rgb key) {
  const Size frame = frames.FrameSize(picture.GetSize());
  for (int row = 0; row < frames.rows; ++row) {
    for (int column = 0; column < frames.columns; ++column) {
      // Frame (column, row) starts at column * width, row * height; in a 4-column grid, column 1
      // of row 2 is frame 9.
      if (HasDrawnPixel(picture, column * frame.width, row * frame.height, frame, key)) continue;
      const int index = row * frames.columns + column;
      return MakeProblem("frame " + std::to_string(index) + " of frames 0 to " + std::to_string(frames.Count() - 1) +
                         " (column " + std::to_string(column) + ", row " + std::to_string(row) +
                         ") is empty: every pixel is the key colour");
    }
  }
  return {};
}

}  // namespace art
