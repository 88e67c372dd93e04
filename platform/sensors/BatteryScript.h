#pragma once
// A battery script: how the battery's level, charging and the AC line
// change over the device's time, for demos and tests. Written as steps,
// each a time since the device booted, a level and options:
//
//   0s 100% ac=off; 600s 20% ac=off; 900s 20% ac=on charging; 1h 100% charging
//
// - time: a whole number with its unit, ms, s, m or h; strictly increasing.
// - level: a whole percentage 0-100 followed by '%'.
// - options: ac=on|off (default off), charging (needs the AC line; implies
//   ac=on when ac is not given), voltage=<n>mV, current=<n>mA (negative
//   while discharging), temp=<n>C (whole or one decimal).
//
// The level moves in a straight line from one step to the next (a battery
// drains smoothly) and is rounded to whole percent; the AC line, charging
// and the options hold from their step until the next one. Before the
// first step the first step holds; after the last the last one does. While
// the level falls the battery's life times follow from the slope; otherwise
// they are unknown. Without voltage= the voltage follows the level along a
// rough lithium-ion line, 3500 mV empty to 4200 mV full.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "sensors/PowerReading.h"

namespace platform {

class BatteryScript {
 public:
  struct Step {
    std::uint64_t tick = 0;  // ms since boot
    int percent = 0;
    bool ac = false;
    bool charging = false;
    std::optional<int> voltageMv;
    std::optional<int> currentMa;
    std::optional<int> temperatureTenths;
  };

  // The inline form of device.ini: steps separated by ';'. A problem names
  // its step: "step 2 (\"600x 20%\"): ...".
  static Result<BatteryScript> ParseSteps(std::string_view text);
  // The file form: one or more steps per line (';' separates steps on a
  // line), '#' starts a comment. A problem names its line.
  static Result<BatteryScript> ParseFile(std::string_view text);

  // The reading at a tick of the device clock.
  PowerReading At(std::uint64_t tick) const;
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  // Parses one step; the error's message is the reason alone.
  static Result<Step> ParseStep(std::string_view text);
  Result<void> Add(Step step);

  std::vector<Step> steps_;
};

}  // namespace platform
