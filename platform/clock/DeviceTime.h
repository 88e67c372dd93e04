#pragma once
// The device's time: the process's clock (the host's, or a test's manual
// clock) moved by one offset for the whole device, which SetSystemTime and
// SetLocalTime set. The offset lives in the device root (clock.ini), so
// every process of the device reads the same one, a soft reset keeps it,
// and the tick count is untouched by it.
//
// Each reading of the time looks at the file's identity (an lstat) and reads
// it again only when it changed, so a time set by one program is what every
// other program reads next. A file that cannot be used is reported once on
// stderr, quoting nothing of it but its length, counts as offset 0, and is
// left as it is until a time is set.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace platform {

// The offset's file as written, and read back. Parsing accepts only what
// FormatClockOffset writes: [clock] offset= a whole number of 100 ns units
// whose magnitude is below kFileTimeLimit (the widest gap between two
// FILETIMEs). Its errors quote nothing of the text.
std::string FormatClockOffset(std::int64_t offset);
Result<std::int64_t> ParseClockOffset(std::string_view text);

// base moved by offset and held to the FILETIME range: a sum below 0 is 0,
// one from kFileTimeLimit on is kFileTimeLimit - 1, so a clock set near
// either end stops there instead of wrapping.
std::uint64_t ApplyClockOffset(std::uint64_t base, std::int64_t offset);

// The offset of the device root in force: device time minus the process's
// clock, in FILETIME units; 0 when none was set or the file is unusable.
// Thread-safe.
std::int64_t DeviceClockOffset();
// UTC now on the device, in FILETIME units. Thread-safe.
std::uint64_t DeviceUtcNow();

// Makes utc the device's UTC now: the offset from the process's clock is
// written whole to the root (a new or regular file only; a link or anything
// else there is refused with ERROR_ACCESS_DENIED and left as it is), and this
// process uses it at once. ERROR_INVALID_PARAMETER from kFileTimeLimit on.
Result<void> SetDeviceUtc(std::uint64_t utc);
// Stores offset as it is (0 makes the device's time the host's again), under
// SetDeviceUtc's rules; ERROR_INVALID_PARAMETER for an offset
// ParseClockOffset would refuse.
Result<void> SetDeviceClockOffset(std::int64_t offset);

}  // namespace platform
