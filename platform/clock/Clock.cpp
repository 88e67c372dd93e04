#include "clock/Clock.h"

#include <atomic>

#include "clock/SystemClock.h"

namespace platform {
namespace {

std::mutex installLock;
std::shared_ptr<Clock> installedClock;  // null while the system clock is in use
// Bumped on every installation, so each thread notices a new clock with one
// atomic load instead of taking the lock on every tick query.
std::atomic<std::uint64_t> installation{1};

struct ThreadClock {
  std::uint64_t installation = 0;
  std::shared_ptr<Clock> clock;
};
thread_local ThreadClock threadClock;

const std::shared_ptr<Clock>& TheSystemClock() {
  // Never destroyed: threads that outlive main may still ask for the time.
  static const auto* const clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
  return *clock;
}

}  // namespace

std::shared_ptr<Clock> CurrentClock() {
  ThreadClock& mine = threadClock;
  if (mine.installation != installation.load(std::memory_order_acquire)) {
    std::lock_guard lock(installLock);
    mine.clock = installedClock ? installedClock : TheSystemClock();
    mine.installation = installation.load(std::memory_order_relaxed);
  }
  return mine.clock;
}

std::shared_ptr<Clock> InstallClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(installLock);
  std::shared_ptr<Clock> previous = installedClock ? std::move(installedClock) : TheSystemClock();
  installedClock = clock == TheSystemClock() ? nullptr : std::move(clock);
  installation.fetch_add(1, std::memory_order_release);
  return previous;
}

}  // namespace platform
