#pragma once
// The backlight settings the backlight page edits, kept where the suite's
// backlight gauge reads them: HKEY_CURRENT_USER\ControlPanel\Backlight
//   "BatteryTimeout", "ACTimeout"   seconds without use before the light
//                                   goes off on battery and on external
//                                   power; 0 keeps it on (DWORD)
//   "BacklightLuminanceLevel",      the level on battery and on external
//   "ACBacklightLuminanceLevel"     power, 0 (brightest) to 3 (DWORD)
// A value that is missing or of the wrong type reads as its default; the
// levels are read by the platform's rule (ReadLuminanceLevels), which the
// device applies. The brightness now is the platform's backlight level
// (GetBacklightLevel), which is the host's display when it has one.

#include "platform/Backlight.h"
#include "platform/Types.h"

namespace platform::cplmain {

inline constexpr DWORD kBacklightLevels = kLuminanceLevels;

struct BacklightSettings {
  DWORD batteryTimeout = 30;
  DWORD acTimeout = 60;
  DWORD batteryLevel = LuminanceLevels{}.battery;
  DWORD acLevel = LuminanceLevels{}.ac;
};

BacklightSettings ReadBacklightSettings();
// Writes every value; false when one could not be written.
bool WriteBacklightSettings(const BacklightSettings& settings);

}  // namespace platform::cplmain
