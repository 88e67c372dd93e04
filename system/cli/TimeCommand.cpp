/*
 * Implements `time`. With no arguments, Show prints the local time, the owner's zone id, the UTC
 * time and the device clock's offset from the host. set parses a date and time, converts it from
 * the owner's zone to UTC unless --utc is given, and stores it. reset sets the offset back to
 * zero. Both set and reset end with Show, so the new time is printed. Usage errors print kUsage to
 * standard error with exit 2; other failures print a "voltora-cli time:" line with exit 1.
 */
#include "cli/TimeCommand.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "cli/Subcommand.h"
#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "clock/DeviceTime.h"
#include "clock/OwnerZone.h"
#include "clock/TimeZoneQueries.h"
#include "platform/Clock.h"

namespace platform::cli {
namespace {

constexpr const char* kUsage =
    "usage: voltora-cli time                      show the device's date, time and offset\n"
    "       voltora-cli time set DATE TIME [--utc]  set it (YYYY-MM-DD HH:MM[:SS], local unless --utc)\n"
    "       voltora-cli time reset                make it the host's time again\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

int Failed(const std::string& why) {
  std::fprintf(stderr, "voltora-cli time: %s\n", why.c_str());
  return kExitFailed;
}

// "+12.345 s", the offset's sign always written.
std::string OffsetText(std::int64_t offset) {
  // The sign is written separately and the magnitude alone is divided, so an offset worth -12345
  // ms prints as "-12.345 s".
  const auto magnitude = static_cast<std::uint64_t>(offset < 0 ? -offset : offset);
  const std::uint64_t ms = magnitude / kFileTimePerMs;
  char text[48];
  std::snprintf(text, sizeof text, "%c%" PRIu64 ".%03" PRIu64 " s", offset < 0 ? '-' : '+', ms / 1000, ms % 1000);
  return text;
}

int Show() {
  SYSTEMTIME local{};
  SYSTEMTIME utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  std::printf("%s %s %s (UTC %s %s)\n", FormatDate(local).c_str(), FormatTimeOfDay(local).c_str(),
              OwnerTimeZoneId().c_str(), FormatDate(utc).c_str(), FormatTimeOfDay(utc).c_str());
  const std::int64_t offset = DeviceClockOffset();
  if (offset == 0) {
    std::printf("the device's clock is the host's\n");
  } else {
    std::printf("the device's clock is the host's %s\n", OffsetText(offset).c_str());
  }
  return kExitOk;
}

int SetTime(std::span<const std::string> args) {
  // --utc is accepted only as the third argument; any other third argument, or any other count,
  // gives usage.
  const bool utc = args.size() == 3 && args[2] == "--utc";
  if (args.size() != 2 && !utc) return Usage();
  auto fields = ParseDateAndTime(args[0], args[1]);
  if (!fields) return Failed(fields.error().message + "; the time was not changed");
  const std::uint64_t units = SystemTimeToFileTimeUnits(*fields).value();
  // Without --utc, the parsed units are read as the owner's local time and converted; with it,
  // they are used as they are.
  const auto instant = utc ? std::optional(units) : OwnerLocalToUtc(units);
  // An empty result from OwnerLocalToUtc is reported here, and nothing is set.
  if (!instant) return Failed("that local time is outside the range of times; the time was not changed");
  if (auto set = SetDeviceUtc(*instant); !set) return Failed(set.error().message);
  return Show();
}

}  // namespace

int RunTime(std::span<const std::string> args) {
  if (args.empty()) return Show();
  if (args[0] == "set") return SetTime(args.subspan(1));
  // reset takes nothing after it, so "reset now" falls through to usage.
  if (args[0] == "reset" && args.size() == 1) {
    if (auto set = SetDeviceClockOffset(0); !set) return Failed(set.error().message);
    return Show();
  }
  return Usage();
}

}  // namespace platform::cli
