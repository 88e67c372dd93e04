// The handheld's tick and sleep calls over the current clock, and its UTC
// calls over the device's time.
#include <condition_variable>
#include <mutex>

#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "clock/DeviceTime.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

using platform::CurrentClock;

DWORD GetTickCount() {
  // The handheld's count is 32 bits wide and wraps; callers compare
  // differences of DWORDs, which stay right across the wrap.
  return static_cast<DWORD>(CurrentClock()->Ticks());
}

void Sleep(DWORD milliseconds) {
  const auto clock = CurrentClock();
  if (milliseconds == INFINITE) {
    // Nothing will notify this condition: the thread waits for good, and
    // under a manual clock no advance of time can end it either.
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    for (;;) clock->WaitUntil(lock, never, platform::kNoDeadline);
  }
  clock->Sleep(milliseconds);
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  if (auto now = platform::FileTimeUnitsToSystemTime(platform::DeviceUtcNow())) *time = *now;
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time != nullptr) *time = platform::ToFileTime(platform::DeviceUtcNow());
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (systemTime == nullptr || fileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto units = platform::SystemTimeToFileTimeUnits(*systemTime);
  if (!units) {
    SetLastError(units.error().code);
    return FALSE;
  }
  *fileTime = platform::ToFileTime(*units);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto fields = platform::FileTimeUnitsToSystemTime(platform::FromFileTime(*fileTime));
  if (!fields) {
    SetLastError(fields.error().code);
    return FALSE;
  }
  *systemTime = *fields;
  return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
  if (first == nullptr || second == nullptr) return 0;
  const std::uint64_t a = platform::FromFileTime(*first);
  const std::uint64_t b = platform::FromFileTime(*second);
  return a < b ? -1 : (a > b ? 1 : 0);
}
