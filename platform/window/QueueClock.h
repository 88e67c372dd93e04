#pragma once
// The one place where the window manager meets the device clock: the tick
// count that stamps messages and drives timers, and the wait of an idle
// message queue, which a test's manual clock wakes when it advances past a
// timer's deadline.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "clock/Clock.h"

namespace platform {

// Milliseconds since the device booted.
std::uint64_t QueueTicks();

// Waits on cv, which is notified under lock's mutex, until notified or the
// tick count reaches deadline (kNoDeadline: only a notification ends it).
// May return spuriously; callers re-check their condition.
void WaitForQueueWork(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t deadline);

}  // namespace platform
