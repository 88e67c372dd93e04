#include "clock/ManualClock.h"

#include <algorithm>

namespace platform {
namespace {

// Deadlines at or past kNoDeadline are never reached, so time stops short
// of it however far a test advances.
std::uint64_t AddSaturated(std::uint64_t a, std::uint64_t b) {
  return b >= kNoDeadline - 1 - a ? kNoDeadline - 1 : a + b;
}

}  // namespace

ManualClock::ManualClock(std::uint64_t utc, std::uint64_t ticks, SleepMode mode)
    : ticks_(ticks), utc_(utc), sleepMode_(mode) {}

// Every waiter holds the clock through CurrentClock() or a reference its
// test keeps alive, so none can be left when the clock goes.
ManualClock::~ManualClock() = default;

std::uint64_t ManualClock::Ticks() const { return ticks_.load(std::memory_order_acquire); }

std::uint64_t ManualClock::UtcNow() const { return utc_.load(std::memory_order_acquire); }

void ManualClock::SetUtc(std::uint64_t utc) {
  // Under the lock, so an Advance running meanwhile cannot write back the
  // wall time it read before this jump.
  std::lock_guard guard(lock_);
  utc_.store(utc, std::memory_order_release);
}

void ManualClock::SetSleepMode(SleepMode mode) { sleepMode_.store(mode, std::memory_order_release); }

ManualClock::SleepMode ManualClock::GetSleepMode() const { return sleepMode_.load(std::memory_order_acquire); }

void ManualClock::Sleep(std::uint64_t milliseconds) {
  if (GetSleepMode() == SleepMode::Advance) {
    Advance(milliseconds);
    return;
  }
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  const std::uint64_t deadline = AddSaturated(Ticks(), milliseconds);
  while (WaitUntil(lock, cv, deadline) != WaitStatus::DeadlineReached) {
  }
}

// Why this cannot lose a wake-up: a waiter registers and reads the tick
// count under lock_ while holding its own mutex, and keeps that mutex until
// cv.wait releases it. Advance moves the tick count under lock_ and then
// takes the waiter's mutex before notifying. So either the waiter read the
// new tick count and returns at once, or Advance found it registered and
// its notification can only be delivered once the waiter is inside cv.wait.
WaitStatus ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                  std::uint64_t tickDeadline) {
  Waiter me{lock.mutex(), &cv, tickDeadline};
  {
    std::lock_guard guard(lock_);
    if (ticks_.load(std::memory_order_relaxed) >= tickDeadline) return WaitStatus::DeadlineReached;
    waiters_.push_back(&me);
  }
  changed_.notify_all();
  cv.wait(lock);
  return Unregister(me, lock) ? WaitStatus::DeadlineReached : WaitStatus::Woken;
}

bool ManualClock::Unregister(Waiter& waiter, std::unique_lock<std::mutex>& callerLock) {
  std::unique_lock guard(lock_);
  if (waiter.notifying > 0) {
    // An Advance still holds this record and is about to take the caller's
    // mutex to notify it; the record (and the caller's mutex and condition)
    // must outlive that, so give the mutex up until the Advance is done.
    // Taking the caller's mutex again only after lock_ keeps the lock order.
    guard.unlock();
    callerLock.unlock();
    guard.lock();
    changed_.wait(guard, [&] { return waiter.notifying == 0; });
  }
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &waiter));
  const bool reached = ticks_.load(std::memory_order_relaxed) >= waiter.deadline;
  guard.unlock();
  if (!callerLock.owns_lock()) callerLock.lock();
  changed_.notify_all();
  return reached;
}

void ManualClock::Advance(std::uint64_t milliseconds) {
  std::vector<Waiter*> due;
  {
    std::lock_guard guard(lock_);
    const std::uint64_t ticks = AddSaturated(ticks_.load(std::memory_order_relaxed), milliseconds);
    ticks_.store(ticks, std::memory_order_release);
    const std::uint64_t units =
        milliseconds > kNoDeadline / kFileTimePerMs ? kNoDeadline : milliseconds * kFileTimePerMs;
    utc_.store(AddSaturated(utc_.load(std::memory_order_relaxed), units), std::memory_order_release);
    for (Waiter* waiter : waiters_) {
      if (!waiter->due && waiter->deadline <= ticks) {
        waiter->due = true;
        ++waiter->notifying;
        due.push_back(waiter);
      }
    }
  }
  if (due.empty()) return;
  for (Waiter* waiter : due) {
    std::lock_guard waiterLock(*waiter->mutex);
    waiter->cv->notify_all();
  }
  {
    std::lock_guard guard(lock_);
    for (Waiter* waiter : due) --waiter->notifying;
  }
  changed_.notify_all();
}

bool ManualClock::WaitForWaiters(std::size_t count, std::chrono::milliseconds realTimeout) {
  std::unique_lock guard(lock_);
  return changed_.wait_for(guard, realTimeout, [&] { return waiters_.size() >= count; });
}

std::size_t ManualClock::Waiters() const {
  std::lock_guard guard(lock_);
  return waiters_.size();
}

}  // namespace platform
