#pragma once
// Installs a manual clock as the process's clock for the life of a test and
// puts the previous clock back afterwards:
//
//   ScopedManualClock clock(platform::FileTimeOf(2025, 3, 30, 0, 59));
//   clock->Advance(60'000);

#include <memory>

#include "clock/CivilTime.h"
#include "clock/ManualClock.h"

namespace platform::testing {

class ScopedManualClock {
 public:
  // utc in FILETIME units; by default 2025-01-01 00:00 UTC at tick 0.
  explicit ScopedManualClock(std::uint64_t utc = FileTimeOf(2025, 1, 1), std::uint64_t ticks = 0,
                             ManualClock::SleepMode mode = ManualClock::SleepMode::Advance);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;

  ManualClock& operator*() const { return *clock_; }
  ManualClock* operator->() const { return clock_.get(); }
  const std::shared_ptr<ManualClock>& Shared() const { return clock_; }

 private:
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<Clock> previous_;
};

}  // namespace platform::testing
