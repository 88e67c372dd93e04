#include "clock/CivilTime.h"

#include <chrono>
#include <cstdlib>

namespace platform {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::uint64_t kFileTimePerDay = 24 * 60 * kFileTimePerMinute;
constexpr sys_days kEpoch1601 = std::chrono::year{1601} / std::chrono::January / 1;

}  // namespace

bool IsValidSystemTime(const SYSTEMTIME& time) {
  if (time.wYear < 1601 || time.wYear > 30827) return false;
  const year_month_day date{std::chrono::year{time.wYear}, std::chrono::month{time.wMonth},
                            std::chrono::day{time.wDay}};
  return date.ok() && time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

Result<std::uint64_t> SystemTimeToFileTimeUnits(const SYSTEMTIME& time) {
  if (!IsValidSystemTime(time)) {
    return MakeError(ERROR_INVALID_PARAMETER, "the SYSTEMTIME has a field out of range");
  }
  const sys_days date{
      year_month_day{std::chrono::year{time.wYear}, std::chrono::month{time.wMonth}, std::chrono::day{time.wDay}}};
  const auto dayNumber = static_cast<std::uint64_t>((date - kEpoch1601).count());
  const std::uint64_t milliseconds =
      ((time.wHour * 60ull + time.wMinute) * 60 + time.wSecond) * 1000 + time.wMilliseconds;
  return dayNumber * kFileTimePerDay + milliseconds * (kFileTimePerSecond / 1000);
}

Result<SYSTEMTIME> FileTimeUnitsToSystemTime(std::uint64_t time) {
  if (time >= kFileTimeLimit) {
    return MakeError(ERROR_INVALID_PARAMETER, "the FILETIME is beyond the last representable date");
  }
  const sys_days date = kEpoch1601 + days(static_cast<long>(time / kFileTimePerDay));
  const year_month_day ymd(date);
  const std::uint64_t milliseconds = (time % kFileTimePerDay) / (kFileTimePerSecond / 1000);
  SYSTEMTIME out{};
  out.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
  out.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
  out.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
  out.wDayOfWeek = static_cast<WORD>(std::chrono::weekday(date).c_encoding());
  out.wHour = static_cast<WORD>(milliseconds / 3'600'000);
  out.wMinute = static_cast<WORD>(milliseconds / 60'000 % 60);
  out.wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
  out.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
  return out;
}

std::uint64_t FileTimeOf(int year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  auto units = SystemTimeToFileTimeUnits(time);
  if (!units) std::abort();  // a broken table in the caller, not input
  return *units;
}

}  // namespace platform
