#pragma once
// One reading of the device's power, whatever its source (the host's
// power supplies or a battery script), and its translation into the
// handheld's SYSTEM_POWER_STATUS_EX2 record.

#include <cstdint>
#include <optional>

#include "platform/Power.h"

namespace platform {

struct PowerReading {
  BYTE acLine = AC_LINE_ONLINE;
  bool batteryPresent = false;
  std::optional<int> percent;  // 0-100
  bool charging = false;
  std::optional<DWORD> lifeSeconds;      // remaining at the present drain
  std::optional<DWORD> fullLifeSeconds;  // of a full charge at the present drain
  std::optional<int> voltageMv;
  std::optional<int> currentMa;          // negative while discharging
  std::optional<int> temperatureTenths;  // tenths of a degree Celsius
  BYTE chemistry = BATTERY_CHEMISTRY_UNKNOWN;
};

// The level flags: HIGH above 66 %, LOW below 33 %, CRITICAL below 5 %
// (none between 33 and 66 %), CHARGING added while charging; NO_BATTERY
// without a battery and UNKNOWN when the level is not known.
BYTE BatteryFlagOf(const PowerReading& reading);

// The record as the handheld fills it. The device has no backup battery.
SYSTEM_POWER_STATUS_EX2 StatusOf(const PowerReading& reading);

}  // namespace platform
