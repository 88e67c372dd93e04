#pragma once
// A clock that moves only when told to, for tests: rules that span seconds
// or days run in microseconds and give the same result every time.
//
// Advance() moves the tick count and UTC together and wakes every waiter
// whose deadline it passes. SetUtc() jumps wall time alone, as a user setting
// the date would; tick deadlines are unaffected.
//
// Sleep has two modes. SleepMode::Advance (the default) makes Sleep(ms)
// advance the clock by ms and return: single-threaded code that sleeps runs
// deterministically and its time passes. SleepMode::Wait makes Sleep block
// until another thread advances the clock past the sleeper's deadline, for
// tests that drive a worker thread's sleeps from the test thread. A sleep in
// Advance mode is an Advance, with the same rule about held mutexes.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <vector>

#include "clock/Clock.h"

namespace platform {

class ManualClock final : public Clock {
 public:
  enum class SleepMode { Advance, Wait };

  // utc in FILETIME units (see CivilTime.h for building one from a date).
  explicit ManualClock(std::uint64_t utc, std::uint64_t ticks = 0, SleepMode mode = SleepMode::Advance);
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::uint64_t Ticks() const override;
  std::uint64_t UtcNow() const override;
  void Sleep(std::uint64_t milliseconds) override;
  using Clock::WaitUntil;
  WaitStatus WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       std::uint64_t tickDeadline) override;

  // Moves ticks and UTC forward and wakes the waiters whose deadline is now
  // reached. It takes each such waiter's mutex to notify it, so it must not
  // be called while holding a mutex that a waiter of this clock waits with.
  void Advance(std::uint64_t milliseconds);
  // Sets the wall time; the tick count and waiters are unaffected.
  void SetUtc(std::uint64_t utc);
  void SetSleepMode(SleepMode mode);
  SleepMode GetSleepMode() const;

  // Blocks until at least count threads wait on this clock (in WaitUntil or
  // a waiting Sleep), so a test can advance time once its worker is known to
  // be waiting rather than by guessing with real sleeps. Gives up after
  // realTimeout of real time and returns false, so a broken test fails
  // instead of hanging.
  bool WaitForWaiters(std::size_t count, std::chrono::milliseconds realTimeout = std::chrono::seconds(30));
  std::size_t Waiters() const;

 private:
  struct Waiter {
    std::mutex* mutex;
    std::condition_variable* cv;
    std::uint64_t deadline;
    bool due = false;   // an Advance has passed the deadline
    int notifying = 0;  // Advances holding this record to notify it
  };
  // Removes a waiter after its wait; returns whether its deadline is reached.
  bool Unregister(Waiter& waiter, std::unique_lock<std::mutex>& callerLock);

  mutable std::mutex lock_;
  std::condition_variable changed_;  // waiters registered or released
  std::atomic<std::uint64_t> ticks_;
  std::atomic<std::uint64_t> utc_;
  std::atomic<SleepMode> sleepMode_;
  std::vector<Waiter*> waiters_;
};

}  // namespace platform
