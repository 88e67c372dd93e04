#pragma once
// Sizes of the shell's parts at the screen's dpi: the handheld's figures
// are for 96 dpi and double at 192.

#include "platform/Gdi.h"

namespace platform::shell {

// The title bar's height at 96 dpi.
inline constexpr int kTitleBarHeight96 = 26;
// The width of the OK button and of the Start button at 96 dpi.
inline constexpr int kCaptionButtonWidth96 = 26;

inline int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

inline int Scaled(int pixels96) { return pixels96 * ScreenDpi() / 96; }

}  // namespace platform::shell
