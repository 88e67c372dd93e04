// The backlight level: the host's /sys/class/backlight, else the registry.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/UniqueFd.h"
#include "platform/Backlight.h"
#include "platform/Errors.h"
#include "platform/Power.h"
#include "registry/DwordSetting.h"
#include "sensors/HostPaths.h"
#include "sensors/HostText.h"

namespace {

// The percentage used when the host has no backlight device; when it is unset, kDefaultPercent
// applies.
const platform::DwordSetting kBrightness{HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"Brightness"};
constexpr DWORD kDefaultPercent = 100;
constexpr const char16_t* kLuminanceKey = u"ControlPanel\\BackLight";
const platform::DwordSetting kAcLuminance{HKEY_CURRENT_USER, kLuminanceKey, u"ACBacklightLuminanceLevel"};
const platform::DwordSetting kBatteryLuminance{HKEY_CURRENT_USER, kLuminanceKey, u"BacklightLuminanceLevel"};
// Level 0 is full brightness; each darker level takes about a third of the
// rest away, and the darkest still shows the screen.
constexpr DWORD kLuminancePercents[platform::kLuminanceLevels] = {100, 70, 45, 20};

// A missing level, or one beyond the last index, gives the fallback, so callers only get valid
// indexes into kLuminancePercents.
DWORD LuminanceOf(const platform::DwordSetting& setting, DWORD fallback) {
  const DWORD level = platform::ReadDwordSetting(setting).value_or(fallback);
  return level < platform::kLuminanceLevels ? level : fallback;
}

// An unreadable folder or an iteration error counts as no device. Among several devices, the
// smallest path is taken, so every call picks the same one.
std::optional<std::filesystem::path> HostBacklight() {
  std::vector<std::filesystem::path> devices;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(platform::CurrentHostPaths()->backlight, ec), end; !ec && it != end;
       it.increment(ec)) {
    devices.push_back(it->path());
  }
  if (devices.empty()) return std::nullopt;
  return *std::min_element(devices.begin(), devices.end());
}

}  // namespace

namespace platform {

bool BacklightIsHardware() { return HostBacklight().has_value(); }

LuminanceLevels ReadLuminanceLevels() {
  const LuminanceLevels defaults;
  return LuminanceLevels{LuminanceOf(kBatteryLuminance, defaults.battery), LuminanceOf(kAcLuminance, defaults.ac)};
}

// Levels past the end are capped at the darkest, so level 7 gives 20 percent.
DWORD LuminancePercent(DWORD level) { return kLuminancePercents[std::min(level, kLuminanceLevels - 1)]; }

DWORD WantedBacklightPercent() {
  const LuminanceLevels levels = ReadLuminanceLevels();
  SYSTEM_POWER_STATUS_EX2 power{};
  // A failed power query counts as running on battery.
  const bool onAc = GetSystemPowerStatusEx2(&power, sizeof power, TRUE) != 0 && power.ACLineStatus == AC_LINE_ONLINE;
  return LuminancePercent(onAc ? levels.ac : levels.battery);
}

BOOL GetBacklightLevel(DWORD* percent) {
  if (percent == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto device = HostBacklight();
  // Without a host device, the stored value is reported, capped at 100 in case the registry holds
  // more.
  if (!device) {
    *percent = std::min<DWORD>(ReadDwordSetting(kBrightness).value_or(kDefaultPercent), 100);
    return TRUE;
  }
  const auto level = ReadIntAttribute(*device / "brightness");
  const auto maximum = ReadIntAttribute(*device / "max_brightness");
  // Missing files, a non-positive maximum or a negative level fail instead of dividing by zero.
  // Otherwise the level is capped at the maximum and rounded to nearest: 937 of 1875 gives
  // (93700+937)/1875 = 50.
  if (!level || !maximum || *maximum <= 0 || *level < 0) {
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  *percent = static_cast<DWORD>((std::min(*level, *maximum) * 100 + *maximum / 2) / *maximum);
  return TRUE;
}

BOOL SetBacklightLevel(DWORD percent) {
  if (percent > 100) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto device = HostBacklight();
  if (!device) {
    const LONG written = WriteDwordSetting(kBrightness, percent);
    if (written != ERROR_SUCCESS) {
      SetLastError(static_cast<DWORD>(written));
      return FALSE;
    }
    return TRUE;
  }
  const auto maximum = ReadIntAttribute(*device / "max_brightness");
  if (!maximum || *maximum <= 0) {
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  // The percentage is scaled to the device range and rounded: 50 percent of 255 gives
  // (12750+50)/100 = 128.
  const std::string text = std::to_string((*maximum * percent + 50) / 100) + "\n";
  // O_NOFOLLOW refuses a brightness entry that is a symbolic link. A failed open and a short write
  // are both reported as access denied.
  UniqueFd fd(::open((*device / "brightness").c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.Valid() || ::write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

}  // namespace platform
