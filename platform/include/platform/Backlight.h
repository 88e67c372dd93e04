#pragma once
// The device's backlight level, for the control panel. When the host has a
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

}  // namespace platform
