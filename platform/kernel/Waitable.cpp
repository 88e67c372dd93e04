/*
 * Decides when a wait ends and wakes waiters in a fixed order. Wait registers one WaitBlock on
 * every object before its first check, then loops: hooks, then TryTake under the core lock, then
 * the deadline, then sleeping on the waiter's condition variable. Signal and pulses collect the
 * registered blocks under the core lock, and Deliver notifies them only after releasing it. A
 * change that lands between a waiter's check and its sleep is still seen, because Deliver must
 * take the mutex the waiter holds until it sleeps. On the way out Wait removes its block from
 * every object.
 */
#include "kernel/Waitable.h"

#include <algorithm>

#include "clock/Clock.h"

namespace platform {
namespace {

// Takes what releases the waiter, with the core lock held: the index of the
// object, objects.size() for none yet.
std::size_t TryTake(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, WaitBlock& block) {
  if (!all) {
    // A pulse already chose this waiter under the core lock, so it is released even though the
    // object may no longer be signalled.
    if (block.pulsed != WaitBlock::kNone) return block.pulsed;
    // When several objects are signalled, the lowest index wins.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->TryAcquire()) return i;
    }
    return objects.size();
  }
  // Nothing is taken unless every object is signalled, so an auto-reset object is not consumed by
  // a wait that cannot finish.
  for (const auto& object : objects) {
    if (!object->Ready()) return objects.size();
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->TryAcquire()) continue;
    // Only an object shared with other processes can lose its signal
    // between Ready and TryAcquire; give back what was taken and wait on.
    for (std::size_t j = 0; j < i; ++j) objects[j]->Undo();
    return objects.size();
  }
  return 0;
}

}  // namespace

std::mutex& WaitCore::Lock() {
  // The lock is never deleted, so it stays usable by threads still running during static
  // destruction.
  static std::mutex* const lock = new std::mutex();
  return *lock;
}

void WaitCore::Wakes::Add(const Waitable& object) {
  for (const auto& registration : object.waiters_) blocks_.push_back(registration.block);
}

void WaitCore::Wakes::AddPulse(Waitable& object, bool one) {
  for (auto& registration : object.waiters_) {
    WaitBlock& block = *registration.block;
    // A waiter already marked by an earlier pulse keeps its first index. With `one`, only the
    // first unmarked wait-any waiter in registration order is released.
    if (block.all || block.pulsed != WaitBlock::kNone) continue;
    block.pulsed = registration.index;
    blocks_.push_back(registration.block);
    if (one) return;
  }
}

void WaitCore::Wakes::Deliver() {
  for (const auto& block : blocks_) {
    // The waiter holds this mutex from its check until it sleeps, so the notify cannot fall
    // between the two.
    std::lock_guard guard(*block->mutex);
    block->cv->notify_all();
  }
  blocks_.clear();
}

std::size_t WaitCore::Wait(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, std::uint64_t deadline) {
  // Not on this stack: a wake may still be on its way after the wait ended.
  struct Sleep {
    std::mutex mutex;
    std::condition_variable cv;
  };
  auto sleep = std::make_shared<Sleep>();
  std::unique_lock lock(sleep->mutex);
  return Wait(objects, all, deadline, lock, sleep->cv, nullptr, sleep);
}

std::size_t WaitCore::Wait(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, std::uint64_t deadline,
                           std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Hooks* hooks,
                           std::shared_ptr<void> sleepOwner) {
  const auto clock = CurrentClock();
  auto block = std::make_shared<WaitBlock>(*lock.mutex(), cv, all, std::move(sleepOwner));
  {
    std::lock_guard core(Lock());
    // Registering before the first check means a change made after the check still finds this
    // block to wake.
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->waiters_.push_back({block, i});
  }
  std::size_t outcome = kTimedOut;
  for (;;) {
    if (hooks != nullptr && hooks->Ready()) {
      outcome = objects.size();
      break;
    }
    {
      std::lock_guard core(Lock());
      const std::size_t taken = TryTake(objects, all, *block);
      if (taken < objects.size()) {
        outcome = taken;
        break;
      }
    }
    // The deadline is tested after TryTake, so a zero time-out still takes an object that is
    // already signalled.
    if (clock->Ticks() >= deadline) break;
    const std::uint64_t until = hooks != nullptr ? std::min(deadline, hooks->NextDeadline()) : deadline;
    // Any return, whether a notify, the deadline or a spurious wake, just goes round the loop and
    // checks again.
    clock->WaitUntil(lock, cv, until);
  }
  std::lock_guard core(Lock());
  for (const auto& object : objects) {
    std::erase_if(object->waiters_, [&](const Waitable::Registration& r) { return r.block == block; });
  }
  return outcome;
}

}  // namespace platform
