/*
 * Installs a shared manual clock, keeps whatever InstallClock returned, and reinstalls that
 * previous clock on destruction.
 */
#include "testsupport/ScopedManualClock.h"

namespace platform::testing {

ScopedManualClock::ScopedManualClock(std::uint64_t utc, std::uint64_t ticks, ManualClock::SleepMode mode)
    : clock_(std::make_shared<ManualClock>(utc, ticks, mode)), previous_(InstallClock(clock_)) {}

ScopedManualClock::~ScopedManualClock() { InstallClock(std::move(previous_)); }

}  // namespace platform::testing
