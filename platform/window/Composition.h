#pragma once
// Composing top-level windows onto a frame buffer: the one routine the
// standalone screen and the device share, so both show the same picture.

#include <functional>

#include "gdi/Surface.h"
#include "window/TopLevelStack.h"

namespace platform {

// The pixels a window presented: top-down rows of 32-bit pixels.
struct WindowPixels {
  const std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Draws area of frame again: the desktop colour, then every on-screen
// window of stack back to front from the pixels pixelsOf gives (windows
// without pixels are skipped), then the busy mark when busy.
void ComposeTopLevels(Surface& frame, const RECT& area, const TopLevelStack& stack,
                      const std::function<WindowPixels(WindowId)>& pixelsOf, bool busy, int dpi);

// Where the busy mark sits on a screen of this size: a square, 20 pixels at
// 96 dpi, in the middle.
RECT BusyMarkRect(int width, int height, int dpi);

}  // namespace platform
