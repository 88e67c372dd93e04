#pragma once
// The device clock: the tick count (milliseconds since the device booted),
// UTC wall time, sleeping, and the one waiting primitive every blocking part
// of the platform (message queues, timers, named events) uses, so that tests
// can replace real time with a manual clock and nothing ever waits by polling.

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace platform {

// A tick deadline that is never reached: the wait ends only when notified.
inline constexpr std::uint64_t kNoDeadline = std::numeric_limits<std::uint64_t>::max();

// FILETIME units (100 ns) in one millisecond.
inline constexpr std::uint64_t kFileTimePerMs = 10'000;

enum class WaitStatus {
  Woken,            // notified, or woken spuriously; the caller checks its condition
  DeadlineReached,  // the tick count reached the deadline
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since the device booted; never goes backwards.
  virtual std::uint64_t Ticks() const = 0;
  // UTC now in FILETIME units: 100 ns since 1601-01-01.
  virtual std::uint64_t UtcNow() const = 0;
  // Blocks the calling thread for the given milliseconds of device time.
  virtual void Sleep(std::uint64_t milliseconds) = 0;

  // Waits on cv, which the caller notifies under the mutex `lock` holds,
  // until it is notified or Ticks() reaches tickDeadline (kNoDeadline waits
  // for a notification only). The lock is held on entry and on return and
  // released while waiting, exactly as std::condition_variable::wait. Like
  // any condition wait it may return Woken spuriously, so callers loop on
  // their own condition or use the predicate form below. Thread-safe.
  virtual WaitStatus WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                               std::uint64_t tickDeadline) = 0;

  // Waits until ready() holds or the deadline is reached; returns ready()'s
  // last value, so false means the deadline passed first.
  template <class Predicate>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t tickDeadline,
                 Predicate ready) {
    while (!ready()) {
      if (WaitUntil(lock, cv, tickDeadline) == WaitStatus::DeadlineReached) return ready();
    }
    return true;
  }
};

// The clock of this process: the system clock unless a test installed
// another. Thread-safe; the returned clock stays alive for its holder even
// if another clock is installed meanwhile.
std::shared_ptr<Clock> CurrentClock();

// Makes clock the clock of this process and returns the one it replaces;
// null restores the system clock. Threads pick up the new clock on their
// next call to CurrentClock().
std::shared_ptr<Clock> InstallClock(std::shared_ptr<Clock> clock);

}  // namespace platform
