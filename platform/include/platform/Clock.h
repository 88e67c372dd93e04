#pragma once
// The handheld's clock and time zone calls: the tick count, sleeping, UTC
// and local time, conversions between SYSTEMTIME and FILETIME, and the
// owner's time zone (device.ini [owner] timezone=, else the host's zone).

#include "platform/Types.h"

// Sleep(INFINITE) never returns; waits of later areas use the same value.
#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

#define TIME_ZONE_ID_UNKNOWN 0u
#define TIME_ZONE_ID_STANDARD 1u
#define TIME_ZONE_ID_DAYLIGHT 2u
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

// The handheld's description of a time zone. UTC = local time + Bias (in
// minutes); StandardBias and DaylightBias are added to Bias in their season.
// StandardDate and DaylightDate are the annual transitions into each season:
// wYear 0, wMonth, wDayOfWeek (0 is Sunday), wDay the occurrence of that
// weekday in the month (1-4, 5 for the last), wHour and wMinute the local
// time before the change. A zone without daylight time has both zeroed.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172, "the handheld's layout");

// Milliseconds since the device booted (a soft reset restarts the count),
// the same in every process of the device; wraps after 49.7 days.
DWORD GetTickCount();
// Suspends the calling thread; Sleep(0) yields the rest of its time slice.
void Sleep(DWORD milliseconds);

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);

// Set the device's date and time, for every program of the device: UTC, or
// local time in the owner's zone (a local time that a daylight change
// repeats is its first pass; one it skips is read with the offset before
// the change, so 02:30 on a night that jumps from 02:00 to 03:00 is 03:30). The time is kept as an
// offset from the host's clock in the device root, so it keeps running and
// survives a soft reset; the tick count is unaffected. Every top-level
// window gets WM_TIMECHANGE. FALSE with ERROR_INVALID_PARAMETER for a null
// pointer or a field out of range (years 1601-30827; wDayOfWeek is
// ignored), or a local time whose UTC would fall outside them;
// ERROR_ACCESS_DENIED when something other than a regular file is where
// the offset is kept.
BOOL SetSystemTime(const SYSTEMTIME* time);
BOOL SetLocalTime(const SYSTEMTIME* time);

// FALSE with ERROR_INVALID_PARAMETER when a field is out of range
// (wDayOfWeek is ignored) or a pointer is null.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Fills every field, wDayOfWeek included; FALSE with ERROR_INVALID_PARAMETER
// for times from 2^63 on or a null pointer.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Both shift by the owner's zone's bias in force now, not the bias in force
// at the given time, as the handheld does. FALSE with
// ERROR_INVALID_PARAMETER when the result would leave the FILETIME range.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// -1, 0 or 1 as the first time is earlier, equal or later.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

// The owner's zone with the transition rules of the current year; returns
// whether standard or daylight time is in force now, or
// TIME_ZONE_ID_UNKNOWN for a zone without daylight time.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
