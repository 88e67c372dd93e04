/*
 * Keeps a local event's flag under WaitCore's lock. Set goes through WaitCore::Signal, and Pulse
 * picks its waiters and clears the flag in one locked step before delivering them. TryAcquire and
 * Undo expect the caller to hold the lock already.
 */
#include "kernel/EventObject.h"

namespace platform {

void EventObject::Set() {
  WaitCore::Signal(*this, [this] { signalled_ = true; });
}

void EventObject::Clear() {
  std::lock_guard core(WaitCore::Lock());
  signalled_ = false;
}

void EventObject::Pulse() {
  WaitCore::Wakes wakes;
  {
    std::lock_guard core(WaitCore::Lock());
    wakes.AddPulse(*this, reset_ == EventReset::Auto);
    signalled_ = false;
  }
  wakes.Deliver();
}

bool EventObject::TryAcquire() {
  if (!signalled_) return false;
  if (reset_ == EventReset::Auto) signalled_ = false;
  return true;
}

void EventObject::Undo() {
  if (reset_ == EventReset::Auto) signalled_ = true;
}

}  // namespace platform
