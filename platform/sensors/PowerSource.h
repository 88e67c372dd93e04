#pragma once
// Where the device's power readings come from: the battery script that
// device.ini names, or the host's power supplies.

#include <memory>
#include <optional>
#include <string>

#include "sensors/BatteryScript.h"

namespace platform {

struct PowerSetup {
  std::shared_ptr<const BatteryScript> script;  // null: the host's readings
  std::optional<std::string> problem;           // why a script was refused
};

// The setup of the current device root, worked out once per root
// generation: device.ini [battery] script= (steps separated by ';'), else
// [sensors] battery= naming the device path of a script file ("host" or
// empty: none). A script that cannot be read or parsed is reported once on
// the debug output and the host's readings are used. Thread-safe.
std::shared_ptr<const PowerSetup> CurrentPowerSetup();

// The reading now: the script at the device clock's tick, or the host's.
PowerReading CurrentPowerReading();

}  // namespace platform
