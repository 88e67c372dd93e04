#pragma once
// FILETIME, the handheld's time stamp: 100 ns units since 1601-01-01 UTC,
// and the host's struct timespec (seconds since 1970).

#include <ctime>

#include "platform/Types.h"

namespace platform {

// Seconds from 1601-01-01 to 1970-01-01.
inline constexpr long long kFileTimeEpochOffset = 11644473600LL;

// Times before 1601 become 0.
FILETIME FileTimeOf(const struct timespec& time);
struct timespec TimespecOf(const FILETIME& time);

}  // namespace platform
