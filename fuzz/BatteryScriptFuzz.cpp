// Battery scripts are written by people: any bytes must parse or fail with
// a reason, and a parsed script must give sane readings at any tick.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sensors/BatteryScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto script : {platform::BatteryScript::ParseSteps(text), platform::BatteryScript::ParseFile(text)}) {
    if (!script) {
      if (script.error().message.empty()) std::abort();
      continue;
    }
    for (std::uint64_t tick : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{59'999}, std::uint64_t{3'600'000},
                               std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
      const platform::PowerReading reading = script->At(tick);
      if (!reading.percent || *reading.percent < 0 || *reading.percent > 100) std::abort();
      if (reading.charging && reading.acLine != AC_LINE_ONLINE) std::abort();
      if (reading.lifeSeconds && *reading.lifeSeconds == BATTERY_LIFE_UNKNOWN) std::abort();
    }
  }
  return 0;
}
