#pragma once
// The screen a process draws to. Standalone, it is a frame buffer of the
// size device.ini gives ([screen] width, height, dpi, orientation, with
// landscape swapping width and height); the device client installs its own
// shared frame buffer instead. GetDC(NULL), GetDeviceCaps and
// GetSystemMetrics read it.

#include <memory>

#include "base/Result.h"
#include "gdi/Surface.h"

namespace platform {

class Screen {
 public:
  // The installed screen, else the standalone one, made again when the
  // device root changes. Thread-safe.
  static std::shared_ptr<Screen> Current();
  // Puts a screen in place for this process; null returns to the standalone
  // screen.
  static void Install(std::shared_ptr<Screen> screen);
  // A screen over a frame buffer of 24 or 32 bits.
  static Result<std::shared_ptr<Screen>> Create(std::shared_ptr<Surface> frame, int dpi);

  int Width() const { return frame_->Width(); }
  int Height() const { return frame_->Height(); }
  int Dpi() const { return dpi_; }
  const std::shared_ptr<Surface>& Frame() const { return frame_; }

 private:
  Screen(std::shared_ptr<Surface> frame, int dpi) : frame_(std::move(frame)), dpi_(dpi) {}
  std::shared_ptr<Surface> frame_;
  int dpi_;
};

// The shell's two bars, 26 pixels high at 96 dpi: the title bar across the
// top of the screen and the menu bar along the bottom. New windows start
// below the title bar, centred dialogs keep clear of it, and the full-screen
// height leaves it out.
inline constexpr int kTitleBarHeight96 = 26;
inline constexpr int kMenuBarHeight96 = 26;

// A length at 96 dpi scaled to a dpi, rounded as the handheld scales its
// metrics (2 for 1 at 192 dpi).
constexpr int ScaleToDpi(int value96, int dpi) { return (value96 * dpi + 48) / 96; }
// The same on this process's screen. Every length the platform and the
// handheld's own programs give at 96 dpi is scaled by this one rule.
int ScaleToScreen(int value96);

}  // namespace platform
