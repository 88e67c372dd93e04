#pragma once
// The instant the device booted, shared by every process of one device root.
// The device program records it at boot and at a soft reset in the root's run
// folder; every process counts its ticks from it. Instants are CLOCK_MONOTONIC
// nanoseconds, a clock all processes of the host share and that, like the
// handheld's tick, stands still while the host is suspended.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace platform {

struct BootRecord {
  std::string hostBootId;  // the host's boot, so a record left from before a host restart is ignored
  std::int64_t monotonicNs = 0;
  // How many device milliseconds pass in one of the host's: device.ini
  // [clock] rate=, read when the device boots. A device run at rate 60 lives
  // an hour in a minute: its tick count, its UTC time and every timed wait
  // run that much faster, in every process of the device.
  int rate = 1;
};
inline constexpr int kMaxClockRate = 3600;

// The boot record as written to the file, and read back. Parsing rejects
// anything that is not a record written by FormatBootRecord, with a sentence.
std::string FormatBootRecord(const BootRecord& record);
Result<BootRecord> ParseBootRecord(std::string_view text);

// CLOCK_MONOTONIC now, in nanoseconds.
std::int64_t MonotonicNow();
// The id of the host's current boot (empty when the host does not say).
const std::string& HostBootId();

// The boot instant of the current device root: its boot record when one is
// valid for this host boot, else the instant this process loaded the
// platform, so standalone programs count from their own start. A record that
// cannot be used is reported once on stderr and left as it is. The record is
// read once per device root (DeviceRoot::Generation()), because a soft reset
// restarts every program of the device. Thread-safe.
std::int64_t DeviceBootInstant();
// The boot instant with the device's clock rate (1 for standalone programs).
struct BootTiming {
  std::int64_t instant = 0;
  int rate = 1;
};
BootTiming DeviceBootTiming();
// The rate device.ini asks for ([clock] rate=, 1 when absent), or a
// sentence saying why it is not a whole number from 1 to kMaxClockRate.
Result<int> ConfiguredClockRate();

// Records now as the device's boot instant, with the configured rate: the
// device program calls this when it boots and at a soft reset, which
// restarts the tick count of every process started afterwards, and of this
// one at once. Fails, recording nothing, when the configured rate is bad.
Result<void> BootDeviceClock();
// Records the given instant (CLOCK_MONOTONIC ns) as the device's boot.
Result<void> RecordDeviceBoot(std::int64_t monotonicNs, int rate = 1);

}  // namespace platform
