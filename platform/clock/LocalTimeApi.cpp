// The handheld's local-time and time zone calls over the owner's zone and
// the device's time.
#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "clock/DeviceTime.h"
#include "clock/OwnerZone.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace {

// The owner's offset in force at the UTC instant now, in FILETIME units.
std::int64_t OwnerOffset(std::uint64_t now) {
  return platform::CurrentOwnerZone()->rules->OffsetMs(now) * static_cast<std::int64_t>(platform::kFileTimePerMs);
}

BOOL ShiftFileTime(const FILETIME* in, LPFILETIME out, int direction) {
  if (in == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto shifted =
      platform::ShiftFileTimeUnits(platform::FromFileTime(*in), direction * OwnerOffset(platform::DeviceUtcNow()));
  if (!shifted) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = platform::ToFileTime(*shifted);
  return TRUE;
}

}  // namespace

void GetLocalTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  const std::uint64_t now = platform::DeviceUtcNow();
  // Held to the FILETIME range, as the device's UTC is, so a clock set near
  // either end still gives a time.
  if (auto fields = platform::FileTimeUnitsToSystemTime(platform::ApplyClockOffset(now, OwnerOffset(now)))) {
    *time = *fields;
  }
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
  return ShiftFileTime(fileTime, localFileTime, +1);
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
  return ShiftFileTime(localFileTime, fileTime, -1);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  const auto owner = platform::CurrentOwnerZone();
  return owner->rules->Describe(platform::DeviceUtcNow(), owner->names, *info);
}
