#pragma once
// Sizes of the shell's parts at 96 dpi (the title bar's height is the
// platform's, gdi/Screen.h), scaled by ScaleToScreen.

#include "gdi/Screen.h"
#include "platform/Gdi.h"

namespace platform::shell {

// The width of the OK button and of the Start button at 96 dpi.
inline constexpr int kCaptionButtonWidth96 = 26;

inline int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace platform::shell
