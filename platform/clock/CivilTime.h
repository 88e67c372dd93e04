#pragma once
// Calendar arithmetic between the handheld's two forms of a time: SYSTEMTIME
// (fields of the proleptic Gregorian calendar) and FILETIME (100 ns units
// since 1601-01-01). The range is the handheld's: years 1601 to 30827 for
// SYSTEMTIME, and FILETIME values below 2^63.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

inline constexpr std::uint64_t kFileTimePerSecond = 10'000'000;
inline constexpr std::uint64_t kFileTimePerMinute = 60 * kFileTimePerSecond;
// FILETIME values from here on have no SYSTEMTIME.
inline constexpr std::uint64_t kFileTimeLimit = 0x8000'0000'0000'0000ull;

inline std::uint64_t FromFileTime(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
inline FILETIME ToFileTime(std::uint64_t time) {
  return FILETIME{static_cast<DWORD>(time & 0xFFFF'FFFFu), static_cast<DWORD>(time >> 32)};
}

// Whether every field names a real instant: a valid date of years
// 1601-30827, hours 0-23, minutes and seconds 0-59, milliseconds 0-999.
// wDayOfWeek is ignored, as the handheld ignores it.
bool IsValidSystemTime(const SYSTEMTIME& time);

// ERROR_INVALID_PARAMETER for fields IsValidSystemTime rejects.
Result<std::uint64_t> SystemTimeToFileTimeUnits(const SYSTEMTIME& time);
// ERROR_INVALID_PARAMETER from kFileTimeLimit on. Fills wDayOfWeek (0 is Sunday).
Result<SYSTEMTIME> FileTimeUnitsToSystemTime(std::uint64_t time);

// A FILETIME moved by offset, if the result is still a FILETIME (below
// kFileTimeLimit, which is also where a signed sum would overflow).
std::optional<std::uint64_t> ShiftFileTimeUnits(std::uint64_t time, std::int64_t offset);

// The written form people type and read: a date as YYYY-MM-DD and a time
// of day as HH:MM or HH:MM:SS (24 hours). Parsing gives
// ERROR_INVALID_PARAMETER, with a sentence naming the expected form, for
// anything else or for fields IsValidSystemTime rejects; wDayOfWeek is
// filled. Formatting writes the date and the time to the second.
Result<SYSTEMTIME> ParseDateAndTime(std::string_view date, std::string_view time);
std::string FormatDate(const SYSTEMTIME& time);
std::string FormatTimeOfDay(const SYSTEMTIME& time);

// A FILETIME for a date and time known to be valid, for tests and tables.
std::uint64_t FileTimeOf(int year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
                         unsigned second = 0);

}  // namespace platform
