#pragma once
// The handheld's clock calls: the tick count, sleeping, UTC time and
// conversions between SYSTEMTIME and FILETIME.

#include "platform/Types.h"

// Sleep(INFINITE) never returns; waits of later areas use the same value.
#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

// Milliseconds since the device booted (a soft reset restarts the count),
// the same in every process of the device; wraps after 49.7 days.
DWORD GetTickCount();
// Suspends the calling thread; Sleep(0) yields the rest of its time slice.
void Sleep(DWORD milliseconds);

void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);

// FALSE with ERROR_INVALID_PARAMETER when a field is out of range
// (wDayOfWeek is ignored) or a pointer is null.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Fills every field, wDayOfWeek included; FALSE with ERROR_INVALID_PARAMETER
// for times from 2^63 on or a null pointer.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// -1, 0 or 1 as the first time is earlier, equal or later.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);
