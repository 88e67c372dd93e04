// DevAssist.dll's entry point and its nine exports (contracts/DevAssistContract.h).
// The device has no maker's utility libraries: the backlight is the
// platform's (the brightness now) and the settings key (the switch, the
// automatic mode and the level on external power), the power source is the
// platform's power status, and there is neither a maker's information block
// nor an expansion pack.
#include <platform/Backlight.h>
#include <platform/Modules.h>
#include <platform/Power.h>

#include "BacklightKey.h"
#include "BrightnessScale.h"
#include "contracts/DevAssistContract.h"

namespace {

// Register values the applying mode of DASetBatteryBrightness accepts.
constexpr std::uint64_t kApplyMaximum = 4;

devassist::BacklightKey backlightKey;

// The brightness now, as a register value; nothing when the backlight
// cannot be read.
std::optional<DWORD> CurrentBrightness() {
  DWORD percent = 0;
  if (!platform::GetBacklightLevel(&percent)) return std::nullopt;
  return devassist::RegisterOfPercent(percent);
}

// Sets the brightness now; a value beyond the register scale is refused.
bool SetBrightness(std::uint64_t value) {
  const auto percent = devassist::PercentOfRegister(value);
  return percent && platform::SetBacklightLevel(*percent);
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
  const auto value = CurrentBrightness();
  if (!value) return -1;
  return static_cast<int>(scale != 0 ? devassist::LevelOfRegister(*value) : *value);
}

VOLTORA_EXPORT BOOL DASetBatteryBrightness(DWORD scale, DWORD mode, DWORD level) {
  const std::uint64_t value = scale != 0 ? devassist::RegisterOfLevel(level) : level;
  if (mode == kDevAssistStoreOnly) return SetBrightness(value) ? TRUE : FALSE;
  if (value > kApplyMaximum) return FALSE;
  const bool set = SetBrightness(value);
  const bool switched = backlightKey.WriteDword(devassist::kOnOffValue, value != 0 ? 1 : 0);
  devassist::SignalBacklightChange();
  return set && switched ? TRUE : FALSE;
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
  const auto value = backlightKey.ReadDword(devassist::kAcBrightnessValue);
  return value ? static_cast<int>(devassist::LevelOfRegister(*value)) : -1;
}

VOLTORA_EXPORT BOOL DASetAcBrightness(DWORD level) {
  const std::uint64_t value = devassist::RegisterOfLevel(level);
  return value <= 0xFFFFFFFFu && backlightKey.WriteDword(devassist::kAcBrightnessValue, static_cast<DWORD>(value))
             ? TRUE
             : FALSE;
}

VOLTORA_EXPORT BOOL DAAcAdapterPresent(DWORD assume) {
  SYSTEM_POWER_STATUS_EX2 status{};
  if (GetSystemPowerStatusEx2(&status, sizeof(status), TRUE) == sizeof(status)) {
    if (status.ACLineStatus == AC_LINE_ONLINE) return TRUE;
    if (status.ACLineStatus == AC_LINE_OFFLINE || status.ACLineStatus == AC_LINE_BACKUP_POWER) return FALSE;
  }
  return assume == 1 ? TRUE : FALSE;
}
