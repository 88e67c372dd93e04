#pragma once
// `time`: shows the device's date and time, its zone and its offset from the
// host's clock. `time set DATE TIME [--utc]` sets it (DATE as YYYY-MM-DD, TIME
// as HH:MM or HH:MM:SS, in the owner's zone unless --utc); `time reset` makes
// it the host's again. The time is kept in the device root, so it works with
// or without a running device; running programs read it at their next look
// at the clock.

#include <span>
#include <string>

namespace platform::cli {

int RunTime(std::span<const std::string> args);

}  // namespace platform::cli
