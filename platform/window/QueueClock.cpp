/*
 * Both calls go through CurrentClock(), so a test's manual clock controls both the stamps and the
 * waits.
 */
#include "window/QueueClock.h"

namespace platform {

std::uint64_t QueueTicks() { return CurrentClock()->Ticks(); }

void WaitForQueueWork(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t deadline) {
  CurrentClock()->WaitUntil(lock, cv, deadline);
}

}  // namespace platform
