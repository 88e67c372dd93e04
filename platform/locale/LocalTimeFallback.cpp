// The clock area defines GetLocalTime from the device clock and the owner's
// time zone. Until a build carries it, this weak definition answers from
// the host's clock and zone, so the locale calls that format "now" work on
// their own; the clock's strong definition replaces it at link time.
#include <sys/time.h>

#include <algorithm>
#include <ctime>

#include "platform/Types.h"

__attribute__((weak)) void GetLocalTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(std::min(local.tm_sec, 59));
  time->wMilliseconds = static_cast<WORD>(now.tv_usec / 1000);
}
