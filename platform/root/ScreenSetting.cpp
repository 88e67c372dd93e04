#include "root/ScreenSetting.h"

#include <utility>

namespace platform {
namespace {

// The screens of the handhelds the suite was made for: from the square and
// portrait QVGA screens to WVGA, at 96 to 192 dpi. A size outside these is a
// typing error, and a screen of thousands of pixels a side would only cost
// memory in every process.
constexpr long long kMinSide = 240;
constexpr long long kMaxSide = 800;
constexpr long long kMinDpi = 96;
constexpr long long kMaxDpi = 192;

}  // namespace

ScreenSetting ConfiguredScreen(const IniFile& config, std::string* warning) {
  const ScreenSetting fallback;
  const long long width = config.GetInt("screen", "width", fallback.width);
  const long long height = config.GetInt("screen", "height", fallback.height);
  const long long dpi = config.GetInt("screen", "dpi", fallback.dpi);
  ScreenSetting screen = fallback;
  if (width >= kMinSide && width <= kMaxSide && height >= kMinSide && height <= kMaxSide && dpi >= kMinDpi &&
      dpi <= kMaxDpi) {
    screen = ScreenSetting{static_cast<int>(width), static_cast<int>(height), static_cast<int>(dpi)};
  } else if (warning != nullptr) {
    *warning = "device.ini asks for a screen of " + std::to_string(width) + "x" + std::to_string(height) + " at " +
               std::to_string(dpi) + " dpi; a handheld's screen has sides of 240 to 800 pixels at 96 to 192 dpi, " +
               "so 240x320 at 96 dpi is used";
  }
  const std::string orientation = config.GetOr("screen", "orientation", "portrait");
  if (orientation == "landscape" || orientation == "Landscape") std::swap(screen.width, screen.height);
  return screen;
}

}  // namespace platform
