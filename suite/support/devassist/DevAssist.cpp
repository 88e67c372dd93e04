// DevAssist.dll's entry point and its nine exports (contracts/DevAssistContract.h).
// The device has no maker's utility libraries: the brightness on battery
// and on external power are the platform's backlight settings (one
// luminance level each, which the device applies when the change event is
// set), the switch and the automatic mode are values of the same key, the
// power source is the platform's power status, and there is neither a
// maker's information block nor an expansion pack.
#include <platform/Backlight.h>
#include <platform/Modules.h>
#include <platform/Power.h>

#include "BacklightKey.h"
#include "BrightnessScale.h"
#include "contracts/DevAssistContract.h"

namespace {

// Register values the applying mode of DASetBatteryBrightness accepts.
constexpr std::uint64_t kApplyMaximum = 4;

enum class PowerSource { kBattery, kExternal };

devassist::BacklightKey backlightKey;

// The stored brightness of a power source as a register value: its
// luminance level's percentage (a missing level reads as the platform's
// default).
DWORD StoredBrightness(PowerSource source) {
  const platform::LuminanceLevels levels = platform::ReadLuminanceLevels();
  return devassist::RegisterOfPercent(
      platform::LuminancePercent(source == PowerSource::kExternal ? levels.ac : levels.battery));
}

// Stores the luminance level nearest a register value; a value beyond the
// register scale is refused.
bool StoreBrightness(PowerSource source, std::uint64_t value) {
  const auto percent = devassist::PercentOfRegister(value);
  return percent && backlightKey.WriteDword(source == PowerSource::kExternal ? devassist::kAcLuminanceValue
                                                                             : devassist::kBatteryLuminanceValue,
                                            devassist::LuminanceOfPercent(*percent));
}

}  // namespace

VOLTORA_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) backlightKey.Open();
  if (reason == DLL_PROCESS_DETACH) backlightKey.Close();
  return TRUE;
}

VOLTORA_EXPORT BOOL DAGetModel(LPWSTR) { return FALSE; }

VOLTORA_EXPORT int DAGetBatteryBrightness(DWORD scale) {
  if (backlightKey.ReadDword(devassist::kOnOffValue) == 0u) return 0;
  const DWORD value = StoredBrightness(PowerSource::kBattery);
  return static_cast<int>(scale != 0 ? devassist::LevelOfRegister(value) : value);
}

VOLTORA_EXPORT BOOL DASetBatteryBrightness(DWORD scale, DWORD mode, DWORD level) {
  const std::uint64_t value = scale != 0 ? devassist::RegisterOfLevel(level) : level;
  if (mode == kDevAssistStoreOnly) return StoreBrightness(PowerSource::kBattery, value) ? TRUE : FALSE;
  if (value > kApplyMaximum) return FALSE;
  const bool stored = StoreBrightness(PowerSource::kBattery, value);
  const bool switched = backlightKey.WriteDword(devassist::kOnOffValue, value != 0 ? 1 : 0);
  devassist::SignalBacklightChange();
  return stored && switched ? TRUE : FALSE;
}

VOLTORA_EXPORT BOOL DAGetAutoBacklight() {
  const auto automatic = backlightKey.ReadDword(devassist::kAutoModeValue);
  return automatic && *automatic != 0 ? TRUE : FALSE;
}

VOLTORA_EXPORT BOOL DASetAutoBacklight(DWORD on) {
  const bool written = backlightKey.WriteDword(devassist::kAutoModeValue, on != 0 ? 1 : 0);
  return devassist::SignalBacklightChange() && written ? TRUE : FALSE;
}

VOLTORA_EXPORT BOOL DAGetExpansionPackBatteryLevel(DWORD, LPDWORD) { return FALSE; }

VOLTORA_EXPORT int DAGetAcBrightness() {
  return static_cast<int>(devassist::LevelOfRegister(StoredBrightness(PowerSource::kExternal)));
}

VOLTORA_EXPORT BOOL DASetAcBrightness(DWORD level) {
  return StoreBrightness(PowerSource::kExternal, devassist::RegisterOfLevel(level)) ? TRUE : FALSE;
}

VOLTORA_EXPORT BOOL DAAcAdapterPresent(DWORD assume) {
  SYSTEM_POWER_STATUS_EX2 status{};
  if (GetSystemPowerStatusEx2(&status, sizeof(status), TRUE) == sizeof(status)) {
    if (status.ACLineStatus == AC_LINE_ONLINE) return TRUE;
    if (status.ACLineStatus == AC_LINE_OFFLINE || status.ACLineStatus == AC_LINE_BACKUP_POWER) return FALSE;
  }
  return assume == 1 ? TRUE : FALSE;
}
