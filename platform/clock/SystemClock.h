#pragma once
// The real clock: ticks since the device's boot instant (DeviceBoot.h) and
// the host's UTC time, both running at the device's clock rate from the
// boot on (rate 1 unless device.ini asks for a faster device). Waits are timed condition waits on CLOCK_MONOTONIC,
// the clock the ticks are counted on, so a deadline computed from the tick
// count ends the wait when GetTickCount reaches it.

#include "clock/Clock.h"

namespace platform {

class SystemClock final : public Clock {
 public:
  std::uint64_t Ticks() const override;
  std::uint64_t UtcNow() const override;
  // Sleep(0) yields the processor; signals do not cut a sleep short.
  void Sleep(std::uint64_t milliseconds) override;
  using Clock::WaitUntil;
  WaitStatus WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       std::uint64_t tickDeadline) override;
};

}  // namespace platform
