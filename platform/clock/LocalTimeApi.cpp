// The handheld's local-time and time zone calls over the owner's zone.
#include <optional>

#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "clock/OwnerZone.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

namespace {

// The owner's offset in force at the UTC instant now, in FILETIME units.
std::int64_t OwnerOffset(std::uint64_t now) {
  return platform::CurrentOwnerZone()->rules->OffsetMs(now) * static_cast<std::int64_t>(platform::kFileTimePerMs);
}

// A FILETIME moved by offset, if the result is still a FILETIME (below
// 2^63, which is also where a signed sum would overflow).
std::optional<std::uint64_t> Shift(std::uint64_t time, std::int64_t offset) {
  if (time >= platform::kFileTimeLimit) return std::nullopt;
  std::int64_t shifted = 0;
  if (__builtin_add_overflow(static_cast<std::int64_t>(time), offset, &shifted) || shifted < 0) return std::nullopt;
  return static_cast<std::uint64_t>(shifted);
}

BOOL ShiftFileTime(const FILETIME* in, LPFILETIME out, int direction) {
  if (in == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto shifted = Shift(platform::FromFileTime(*in), direction * OwnerOffset(platform::CurrentClock()->UtcNow()));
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
  const std::uint64_t now = platform::CurrentClock()->UtcNow();
  if (const auto local = Shift(now, OwnerOffset(now))) {
    if (auto fields = platform::FileTimeUnitsToSystemTime(*local)) *time = *fields;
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
  return owner->rules->Describe(platform::CurrentClock()->UtcNow(), owner->names, *info);
}
