#pragma once
// The one rule for the screen device.ini asks for, used by the device for
// its screen and by every process for its standalone one, so that both
// always agree.

#include <string>

#include "root/IniFile.h"

namespace platform {

struct ScreenSetting {
  int width = 240;
  int height = 320;
  int dpi = 96;
};

// The screen of [screen] width, height, dpi and orientation, turned for
// landscape: sides of 240 to 800 pixels at 96 to 192 dpi (240x320 at 96 dpi
// and 480x640 at 192 dpi are the common ones). Anything else is reported in
// *warning (when given) and 240x320 at 96 dpi used.
ScreenSetting ConfiguredScreen(const IniFile& config, std::string* warning);

}  // namespace platform
