#pragma once
// The power reading of the host: its supplies under /sys/class/power_supply.

#include <filesystem>

#include "sensors/PowerReading.h"

namespace platform {

// Reads every supply below folder (one folder per supply). Mains and USB
// supplies give the AC line (online when any is online); the first battery
// in name order that powers the system (scope "Device" batteries of mice
// and keyboards are skipped) gives level, status, voltage, current,
// temperature, chemistry and life times. Missing or unreadable files leave
// their fields unknown; a host without supplies reads as a mains-powered
// device without battery. Without any mains supply, the AC line follows the
// battery's status (charging or full: online; discharging: offline).
PowerReading ReadHostPower(const std::filesystem::path& folder);

}  // namespace platform
