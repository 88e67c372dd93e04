#pragma once
// The device's backlight level, for the control panel and the device. When the host has a
// backlight (/sys/class/backlight/<first device in name order>) the level is
// its brightness; otherwise it is the registry value
// HKEY_CURRENT_USER\ControlPanel\Backlight "Brightness" (a DWORD, 100 when
// missing), so the setting still round-trips on hosts without a screen.

#include "platform/Types.h"

namespace platform {

// The level in percent, 0-100 (the host's brightness over its maximum,
// rounded). FALSE only when a host backlight exists but cannot be read.
BOOL GetBacklightLevel(DWORD* percent);
// Sets the level in percent; FALSE with ERROR_INVALID_PARAMETER above 100,
// ERROR_ACCESS_DENIED when the host's brightness file may not be written
// (nothing is stored elsewhere then), or the registry's error.
BOOL SetBacklightLevel(DWORD percent);
// Whether the level is the host's backlight rather than the registry's.
bool BacklightIsHardware();

// The luminance levels the backlight settings keep under
// HKEY_CURRENT_USER\ControlPanel\BackLight: "ACBacklightLuminanceLevel" on
// external power and "BacklightLuminanceLevel" on battery, DWORD 0
// (brightest) to 3 (darkest). A value that is missing, of another type or
// above 3 reads as its default (1 on battery, 0 on external power).
inline constexpr DWORD kLuminanceLevels = 4;
struct LuminanceLevels {
  DWORD battery = 1;
  DWORD ac = 0;
};
LuminanceLevels ReadLuminanceLevels();
// The brightness of a luminance level in percent: 100, 70, 45, 20 for 0-3
// (levels above 3 are the darkest).
DWORD LuminancePercent(DWORD level);
// The brightness the settings ask for now: the AC level while the power
// status says the AC line is online, else the battery level, in percent.
DWORD WantedBacklightPercent();
// The auto-reset event a program sets after it wrote the luminance levels,
// so that the device applies them.
inline constexpr const char16_t* kBacklightChangeEvent = u"BackLightChangeEvent";

}  // namespace platform
