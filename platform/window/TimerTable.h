#pragma once
// The timers of one thread. WM_TIMER is not queued: when the thread has
// nothing more urgent to do, the timer that fell due first produces one
// WM_TIMER and is re-armed a period after that moment. A timer that fell due
// several times meanwhile therefore produces one message, never a backlog.
//
// Not thread-safe: the window manager calls it under its lock.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/WindowTypes.h"
#include "window/WindowId.h"

namespace platform {

struct Timer {
  WindowId window = kNoWindow;  // kNoWindow for a thread timer
  UINT_PTR id = 0;
  std::uint64_t period = 0;  // milliseconds
  std::uint64_t due = 0;     // tick count
  TIMERPROC callback = nullptr;
  std::uint64_t serial = 0;  // order of setting, to break ties
};

class TimerTable {
 public:
  // Shorter periods are raised to this, as on the handheld.
  static constexpr std::uint64_t kMinimumPeriod = 10;

  // Sets a timer, or resets an existing one of the same window and id to the
  // new period and callback, counting from now.
  void Set(WindowId window, UINT_PTR id, std::uint64_t period, TIMERPROC callback, std::uint64_t now);
  bool Kill(WindowId window, UINT_PTR id);
  void KillAll(WindowId window);
  // A fresh id for a thread timer, not in use on this thread.
  UINT_PTR NewThreadTimerId();

  // The due timer that fell due first among those accept() takes, or null.
  const Timer* NextDue(std::uint64_t now, const std::function<bool(const Timer&)>& accept) const;
  // The earliest deadline among those accept() takes; max() when none.
  std::uint64_t EarliestDue(const std::function<bool(const Timer&)>& accept) const;
  // Re-arms a timer that produced its WM_TIMER: due one period after now.
  void Rearm(WindowId window, UINT_PTR id, std::uint64_t now);
  const Timer* Find(WindowId window, UINT_PTR id) const;
  bool Empty() const { return timers_.empty(); }

 private:
  std::vector<Timer> timers_;
  std::uint64_t nextSerial_ = 1;
  UINT_PTR nextThreadId_ = 1;
};

}  // namespace platform
