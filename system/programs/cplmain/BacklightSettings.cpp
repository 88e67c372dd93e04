/*
 * Reads and writes the backlight settings under one HKEY_CURRENT_USER key, starting from the
 * struct's defaults so that any value that cannot be read keeps its default.
 */
#include "cplmain/BacklightSettings.h"

#include "platform/Backlight.h"
#include "shell/RegistryValues.h"

namespace platform::cplmain {
namespace {

constexpr const char16_t* kKey = u"ControlPanel\\Backlight";

}  // namespace

BacklightSettings ReadBacklightSettings() {
  BacklightSettings settings;
  shell::RegKey key = shell::RegKey::Open(HKEY_CURRENT_USER, kKey);
  // Without the key the struct's defaults come back, the levels included.
  if (!key) return settings;
  settings.batteryTimeout = shell::ReadDword(key.Get(), u"BatteryTimeout").value_or(settings.batteryTimeout);
  settings.acTimeout = shell::ReadDword(key.Get(), u"ACTimeout").value_or(settings.acTimeout);
  const LuminanceLevels levels = ReadLuminanceLevels();
  settings.batteryLevel = levels.battery;
  settings.acLevel = levels.ac;
  return settings;
}

bool WriteBacklightSettings(const BacklightSettings& settings) {
  shell::RegKey key = shell::RegKey::Create(HKEY_CURRENT_USER, kKey);
  if (!key) return false;
  bool written = shell::WriteDword(key.Get(), u"BatteryTimeout", settings.batteryTimeout);
  // Each write is attempted even after an earlier one failed; because the write comes before && it
  // always runs, and the result remembers any failure.
  written = shell::WriteDword(key.Get(), u"ACTimeout", settings.acTimeout) && written;
  written =
      shell::WriteDword(key.Get(), u"BacklightLuminanceLevel", settings.batteryLevel % kBacklightLevels) && written;
  written = shell::WriteDword(key.Get(), u"ACBacklightLuminanceLevel", settings.acLevel % kBacklightLevels) && written;
  return written;
}

}  // namespace platform::cplmain
