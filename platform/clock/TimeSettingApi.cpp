// The handheld's calls that set the device's time. The time is kept as the
// device's offset from the host's clock (clock/DeviceTime.h); every
// top-level window of the device is told with WM_TIMECHANGE.
#include <optional>

#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "clock/DeviceTime.h"
#include "clock/OwnerZone.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Window.h"

namespace {

BOOL SetDeviceTime(std::optional<std::uint64_t> utc) {
  if (!utc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (auto set = platform::SetDeviceUtc(*utc); !set) {
    SetLastError(set.error().code);
    return FALSE;
  }
  PostMessage(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
  return TRUE;
}

// The FILETIME of a SYSTEMTIME, or nothing for a null or invalid one.
std::optional<std::uint64_t> UnitsOf(const SYSTEMTIME* time) {
  if (time == nullptr) return std::nullopt;
  auto units = platform::SystemTimeToFileTimeUnits(*time);
  return units ? std::optional(*units) : std::nullopt;
}

}  // namespace

BOOL SetSystemTime(const SYSTEMTIME* time) { return SetDeviceTime(UnitsOf(time)); }

BOOL SetLocalTime(const SYSTEMTIME* time) {
  const auto local = UnitsOf(time);
  return SetDeviceTime(local ? platform::OwnerLocalToUtc(*local) : std::nullopt);
}
