#pragma once
// Questions about time zones for the locale settings and the world clock,
// free of ICU's types: the owner's zone and any named zone's offset and
// description at an instant. Thread-safe.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The zones ICU knows by a place ("Europe/Berlin", "America/New_York"),
// sorted; aliases and the fixed Etc/ offsets are left out, since a person
// picks the place they live in.
std::vector<std::string> KnownTimeZoneIds();

// Makes zoneId the owner's zone: device.ini [owner] timezone= is set and
// the file written whole, and this process reads the root again, so its
// next local time is in the new zone; the device's other programs read it
// when they start. ERROR_INVALID_PARAMETER for an id ICU does not know;
// a device.ini that could not be read is never overwritten (its problem is
// returned).
Result<void> SetOwnerTimeZone(std::string_view zoneId);

}  // namespace platform
