#pragma once
// The waiting core every waitable kernel object plugs into: events,
// threads, processes. One lock of the process (WaitCore::Lock) guards the
// signalled state of every waitable object and the lists of threads
// waiting on each, so a wait for several objects sees them all at one
// instant and a wait for all of them takes them at once.
//
// A waiting thread sleeps on its own condition variable under its own
// mutex (WaitBlock); a state change wakes exactly the threads registered on
// that object. The wake is given after the core lock was released, taking
// the waiter's mutex, so a waiter that checked the states and is about to
// sleep cannot miss it, and the core lock is never held while a waiter's
// mutex is taken (a message wait sleeps under the window manager's lock).

#include <condition_variable>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "base/KernelObject.h"

namespace platform {

// One thread's wait, registered on every object it waits for.
struct WaitBlock {
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  WaitBlock(std::mutex& waiterMutex, std::condition_variable& waiterCv, bool forAll, std::shared_ptr<void> owner)
      : mutex(&waiterMutex), cv(&waiterCv), all(forAll), sleepOwner(std::move(owner)) {}

  std::mutex* mutex;  // held by the waiter while it checks and sleeps
  std::condition_variable* cv;
  bool all;
  // Set by a pulse, with the core lock held: the index of the object that
  // released this wait-any waiter.
  std::size_t pulsed = kNone;
  // Keeps mutex and cv alive as long as the block: a state change collects
  // the block under the core lock and wakes it after releasing that lock,
  // by which time the waiter may have seen the change by itself and
  // returned.
  std::shared_ptr<void> sleepOwner;
};

class Waitable : public KernelObject {
 public:
  // Each of these is called with WaitCore::Lock() held.
  // Whether the object is signalled.
  virtual bool Ready() const = 0;
  // Takes the signal for a released waiter: true when it was signalled
  // (an auto-reset event resets here).
  virtual bool TryAcquire() { return Ready(); }
  // Gives back a signal TryAcquire took, when a wait for all could not
  // take the others after all.
  virtual void Undo() {}

 protected:
  // The threads waiting on this object now, guarded by the core lock.
  friend class WaitCore;
  struct Registration {
    std::shared_ptr<WaitBlock> block;
    std::size_t index;  // the object's place in the waiter's list
  };
  std::vector<Registration> waiters_;
};

class WaitCore {
 public:
  // The one lock of the process's waitable objects.
  static std::mutex& Lock();

  // The waiters of an object to wake, collected under the core lock and
  // woken by Deliver once the lock is released.
  class Wakes {
   public:
    void Add(const Waitable& object);
    // Add for a pulse: marks the waiters the pulse releases (every
    // wait-any waiter, or only the first for `one`) and collects them.
    void AddPulse(Waitable& object, bool one);
    // Takes each waiter's mutex and notifies it; call without the core lock.
    void Deliver();

   private:
    std::vector<std::shared_ptr<WaitBlock>> blocks_;
  };

  // The outcome of Wait: the index of the object that released the wait
  // (0 for a wait for all), or nothing when the deadline passed.
  struct Hooks {
    // Checked before the objects, with the waiter's mutex held: true ends
    // the wait with index objects.size() (a message wait's queue).
    virtual bool Ready() = 0;
    // The tick at which Ready() may become true by itself (a timer).
    virtual std::uint64_t NextDeadline() = 0;
    virtual ~Hooks() = default;
  };
  static constexpr std::size_t kTimedOut = WaitBlock::kNone;

  // Waits until one (or, with all, every one) of objects is signalled, or
  // until the device tick deadline (kNoDeadline: never). With hooks the
  // thread sleeps on the given mutex, which the caller holds in lock, and
  // condition, which sleepOwner keeps alive (or which live as long as the
  // process); without, on its own. Returns the index or kTimedOut.
  static std::size_t Wait(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, std::uint64_t deadline);
  static std::size_t Wait(const std::vector<std::shared_ptr<Waitable>>& objects, bool all, std::uint64_t deadline,
                          std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Hooks* hooks,
                          std::shared_ptr<void> sleepOwner);

  // Changes an object's state under the core lock and wakes its waiters.
  template <class Change>
  static void Signal(Waitable& object, Change&& change) {
    Wakes wakes;
    {
      std::lock_guard guard(Lock());
      change();
      wakes.Add(object);
    }
    wakes.Deliver();
  }
};

}  // namespace platform
