/*
 * Converts between SYSTEMTIME calendar fields and FILETIME counts of 100 ns units since
 * 1601-01-01, using std::chrono day arithmetic, and parses and formats the typed date and time
 * forms. Parsing checks the fields with IsValidSystemTime, then converts them to FILETIME units
 * and back, so the result also carries wDayOfWeek. Both conversions reject values outside the
 * handheld's range. ShiftFileTimeUnits moves a FILETIME by a signed offset, and FileTimeOf builds
 * one from fields the caller vouches for, aborting otherwise.
 */
#include "clock/CivilTime.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// 1440 minutes of 600,000,000 units each give 864,000,000,000 units per day.
constexpr std::uint64_t kFileTimePerDay = 24 * 60 * kFileTimePerMinute;
// Day zero of FILETIME: subtracting it from a sys_days gives the whole days since the epoch.
constexpr sys_days kEpoch1601 = std::chrono::year{1601} / std::chrono::January / 1;

// Reads minimum to count numbers separated by one character ("2040-01-31"
// with '-' gives three), each of one to maxDigits decimal digits.
bool ReadFields(std::string_view text, char separator, std::size_t maxDigits, unsigned* fields, std::size_t count,
                std::size_t minimum) {
  std::size_t read = 0;
  for (;;) {
    const std::size_t end = text.find(separator);
    const std::string_view part = text.substr(0, end);
    // The count check comes before parsing, so "1-2-3-4" fails at its fourth field. An empty part
    // rejects both "2040--01" and a trailing separator, as in "12:30:".
    if (read == count || part.empty() || part.size() > maxDigits) return false;
    const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), fields[read]);
    // from_chars into an unsigned rejects a sign, and the stop check rejects trailing characters
    // such as "12a".
    if (error != std::errc() || stop != part.data() + part.size()) return false;
    ++read;
    // With no separator left, the last field has been read; "12:30" gives two fields, enough when
    // minimum is 2.
    if (end == std::string_view::npos) return read >= minimum;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

Result<SYSTEMTIME> ParseDateAndTime(std::string_view date, std::string_view time) {
  unsigned day[3] = {};
  unsigned clock[3] = {};
  // A date needs exactly three fields, each up to five digits, so a year like 30827 fits.
  if (!ReadFields(date, '-', 5, day, 3, 3)) {
    return MakeError(ERROR_INVALID_PARAMETER, "a date is written YYYY-MM-DD");
  }
  // A time has two or three fields of up to two digits; without seconds, clock[2] stays 0.
  if (!ReadFields(time, ':', 2, clock, 3, 2)) {
    return MakeError(ERROR_INVALID_PARAMETER, "a time is written HH:MM or HH:MM:SS");
  }
  SYSTEMTIME fields{};
  fields.wYear = static_cast<WORD>(day[0]);
  fields.wMonth = static_cast<WORD>(day[1]);
  fields.wDay = static_cast<WORD>(day[2]);
  fields.wHour = static_cast<WORD>(clock[0]);
  fields.wMinute = static_cast<WORD>(clock[1]);
  fields.wSecond = static_cast<WORD>(clock[2]);
  // The year is checked before the 16-bit cast matters: 70000 would wrap to 4464, which
  // IsValidSystemTime alone would accept.
  if (day[0] > 30827 || !IsValidSystemTime(fields)) {
    return MakeError(ERROR_INVALID_PARAMETER, "there is no such date and time (years 1601 to 30827)");
  }
  // The fields have passed IsValidSystemTime, so the conversion succeeds, and converting back
  // fills wDayOfWeek.
  return FileTimeUnitsToSystemTime(SystemTimeToFileTimeUnits(fields).value());
}

std::string FormatDate(const SYSTEMTIME& time) {
  char text[24];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", time.wYear, time.wMonth, time.wDay);
  return text;
}

std::string FormatTimeOfDay(const SYSTEMTIME& time) {
  char text[24];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", time.wHour, time.wMinute, time.wSecond);
  return text;
}

bool IsValidSystemTime(const SYSTEMTIME& time) {
  // The year range is checked first, so the chrono date below is built only from years 1601 to
  // 30827.
  if (time.wYear < 1601 || time.wYear > 30827) return false;
  const year_month_day date{std::chrono::year{time.wYear}, std::chrono::month{time.wMonth},
                            std::chrono::day{time.wDay}};
  // date.ok() rejects days a month lacks, such as February 29 in a year that is not a leap year.
  return date.ok() && time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

Result<std::uint64_t> SystemTimeToFileTimeUnits(const SYSTEMTIME& time) {
  if (!IsValidSystemTime(time)) {
    return MakeError(ERROR_INVALID_PARAMETER, "the SYSTEMTIME has a field out of range");
  }
  const sys_days date{
      year_month_day{std::chrono::year{time.wYear}, std::chrono::month{time.wMonth}, std::chrono::day{time.wDay}}};
  const auto dayNumber = static_cast<std::uint64_t>((date - kEpoch1601).count());
  // For 01:02:03.004 this gives ((1*60+2)*60+3)*1000+4 = 3,723,004 milliseconds.
  const std::uint64_t milliseconds =
      ((time.wHour * 60ull + time.wMinute) * 60 + time.wSecond) * 1000 + time.wMilliseconds;
  // Each millisecond is 10,000 units; 1601-01-02 at midnight gives 1 * 864,000,000,000.
  return dayNumber * kFileTimePerDay + milliseconds * (kFileTimePerSecond / 1000);
}

Result<SYSTEMTIME> FileTimeUnitsToSystemTime(std::uint64_t time) {
  if (time >= kFileTimeLimit) {
    return MakeError(ERROR_INVALID_PARAMETER, "the FILETIME is beyond the last representable date");
  }
  // The whole days since the epoch are added to 1601-01-01. The remainder below gives the time of
  // day, truncated to milliseconds, so finer units are dropped.
  const sys_days date = kEpoch1601 + days(static_cast<long>(time / kFileTimePerDay));
  const year_month_day ymd(date);
  const std::uint64_t milliseconds = (time % kFileTimePerDay) / (kFileTimePerSecond / 1000);
  SYSTEMTIME out{};
  out.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
  out.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
  out.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
  // c_encoding numbers Sunday as 0.
  out.wDayOfWeek = static_cast<WORD>(std::chrono::weekday(date).c_encoding());
  // The remainder is under one day, so the hour stays below 24.
  out.wHour = static_cast<WORD>(milliseconds / 3'600'000);
  out.wMinute = static_cast<WORD>(milliseconds / 60'000 % 60);
  out.wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
  out.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
  return out;
}

std::optional<std::uint64_t> ShiftFileTimeUnits(std::uint64_t time, std::int64_t offset) {
  // Only values below 2^63 pass, so the signed cast below keeps them non-negative.
  if (time >= kFileTimeLimit) return std::nullopt;
  std::int64_t shifted = 0;
  // An overflowing sum or a result below zero gives no value: time 5 with offset -10 would be -5.
  // Any sum that fits an int64 is below kFileTimeLimit.
  if (__builtin_add_overflow(static_cast<std::int64_t>(time), offset, &shifted) || shifted < 0) return std::nullopt;
  return static_cast<std::uint64_t>(shifted);
}

// Milliseconds stay 0. Fields the conversion rejects end the process.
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
