#include "cplmain/BacklightSettings.h"

#include "shell/RegistryValues.h"

namespace platform::cplmain {
namespace {

constexpr const char16_t* kKey = u"ControlPanel\\Backlight";

DWORD Level(HKEY key, const char16_t* name, DWORD fallback) {
  const DWORD level = shell::ReadDword(key, name).value_or(fallback);
  return level < kBacklightLevels ? level : fallback;
}

}  // namespace

BacklightSettings ReadBacklightSettings() {
  BacklightSettings settings;
  shell::RegKey key = shell::RegKey::Open(HKEY_CURRENT_USER, kKey);
  if (!key) return settings;
  settings.batteryTimeout = shell::ReadDword(key.Get(), u"BatteryTimeout").value_or(settings.batteryTimeout);
  settings.acTimeout = shell::ReadDword(key.Get(), u"ACTimeout").value_or(settings.acTimeout);
  settings.batteryLevel = Level(key.Get(), u"BacklightLuminanceLevel", settings.batteryLevel);
  settings.acLevel = Level(key.Get(), u"ACBacklightLuminanceLevel", settings.acLevel);
  return settings;
}

bool WriteBacklightSettings(const BacklightSettings& settings) {
  shell::RegKey key = shell::RegKey::Create(HKEY_CURRENT_USER, kKey);
  if (!key) return false;
  bool written = shell::WriteDword(key.Get(), u"BatteryTimeout", settings.batteryTimeout);
  written = shell::WriteDword(key.Get(), u"ACTimeout", settings.acTimeout) && written;
  written =
      shell::WriteDword(key.Get(), u"BacklightLuminanceLevel", settings.batteryLevel % kBacklightLevels) && written;
  written = shell::WriteDword(key.Get(), u"ACBacklightLuminanceLevel", settings.acLevel % kBacklightLevels) && written;
  return written;
}

}  // namespace platform::cplmain
