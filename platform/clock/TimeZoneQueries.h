#pragma once
// Questions about time zones for the locale settings and the world clock,
// free of ICU's types: the owner's zone and any named zone's offset and
// description at an instant. Thread-safe.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "platform/Clock.h"

namespace platform {

// The IANA id of the owner's zone ("Europe/Berlin"): device.ini [owner]
// timezone= when it names a zone ICU knows, else the host's.
std::string OwnerTimeZoneId();

// The offset of a named zone from UTC in minutes (local = UTC + offset),
// daylight saving included, at a UTC instant in FILETIME units;
// ERROR_INVALID_PARAMETER for an id ICU does not know.
Result<int> ZoneOffsetMinutes(std::string_view zoneId, std::uint64_t utc);

// A named zone as GetTimeZoneInformation describes the owner's, with names
// in the owner's language: its rules around utc, and TIME_ZONE_ID_STANDARD,
// _DAYLIGHT or _UNKNOWN for the season at utc. ERROR_INVALID_PARAMETER for
// an unknown id, leaving info as it was.
Result<DWORD> DescribeZone(std::string_view zoneId, std::uint64_t utc, TIME_ZONE_INFORMATION& info);

}  // namespace platform
