/*
 * Keeps one thread's timers in an unordered vector that is searched linearly by window and id. Set
 * and Rearm move a timer's deadline, NextDue and EarliestDue scan for the next one to fire, and
 * Kill and KillAll remove entries. The serial stamped at each Set breaks ties between equal
 * deadlines, so the timer set earlier fires first.
 */
#include "window/TimerTable.h"

#include <algorithm>
#include <limits>

namespace platform {

void TimerTable::Set(WindowId window, UINT_PTR id, std::uint64_t period, TIMERPROC callback, std::uint64_t now) {
  // Short periods are raised: Set(w, 1, 3, cb, 1000) stores period 10 and due 1010.
  period = std::max(period, kMinimumPeriod);
  for (Timer& timer : timers_) {
    if (timer.window == window && timer.id == id) {
      timer.period = period;
      timer.due = now + period;
      timer.callback = callback;
      // A reset timer takes a fresh serial, so it now loses ties to timers set before it.
      timer.serial = nextSerial_++;
      return;
    }
  }
  timers_.push_back(Timer{window, id, period, now + period, callback, nextSerial_++});
}

bool TimerTable::Kill(WindowId window, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& timer) { return timer.window == window && timer.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void TimerTable::KillAll(WindowId window) {
  std::erase_if(timers_, [&](const Timer& timer) { return timer.window == window; });
}

// Ids come from a rolling counter that skips 0 and any id a thread timer still holds; past its
// maximum the counter starts again at 1.
UINT_PTR TimerTable::NewThreadTimerId() {
  for (;;) {
    const UINT_PTR id = nextThreadId_++;
    if (nextThreadId_ == 0) nextThreadId_ = 1;
    if (id != 0 && Find(kNoWindow, id) == nullptr) return id;
  }
}

// Of the due timers that accept takes, the smallest due wins, and on equal due the smaller serial:
// two timers due at 500 with serials 7 and 3 yield the one with serial 3.
const Timer* TimerTable::NextDue(std::uint64_t now, const std::function<bool(const Timer&)>& accept) const {
  const Timer* best = nullptr;
  for (const Timer& timer : timers_) {
    if (timer.due > now || !accept(timer)) continue;
    if (best == nullptr || timer.due < best->due || (timer.due == best->due && timer.serial < best->serial)) {
      best = &timer;
    }
  }
  // The pointer points into timers_, so a later Set that appends, or any Kill, can invalidate it.
  return best;
}

std::uint64_t TimerTable::EarliestDue(const std::function<bool(const Timer&)>& accept) const {
  std::uint64_t earliest = std::numeric_limits<std::uint64_t>::max();
  for (const Timer& timer : timers_) {
    if (accept(timer)) earliest = std::min(earliest, timer.due);
  }
  return earliest;
}

// Does nothing when no timer of that window and id exists any more.
void TimerTable::Rearm(WindowId window, UINT_PTR id, std::uint64_t now) {
  for (Timer& timer : timers_) {
    if (timer.window == window && timer.id == id) {
      timer.due = now + timer.period;
      return;
    }
  }
}

const Timer* TimerTable::Find(WindowId window, UINT_PTR id) const {
  for (const Timer& timer : timers_) {
    if (timer.window == window && timer.id == id) return &timer;
  }
  return nullptr;
}

}  // namespace platform
