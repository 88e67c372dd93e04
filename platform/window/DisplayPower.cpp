/*
 * Tracks whether the display is on. A key press or pen-down while dark only wakes it, and the rest
 * of that gesture is marked to be dropped.
 */
#include "window/DisplayPower.h"

#include "platform/VirtualKeys.h"

namespace platform {

bool DisplayPower::Toggle() {
  on_ = !on_;
  return on_;
}

bool DisplayPower::PassKey(BYTE virtualKey, bool down) {
  if (virtualKey == VK_OFF) {
    if (down) on_ = !on_;
    return false;
  }
  if (!on_) {
    if (!down) return false;
    on_ = true;
    // Marked per key, so only this key's release is dropped. Other keys pressed meanwhile pass
    // normally.
    swallowKey_[virtualKey] = true;
    return false;
  }
  if (!down && swallowKey_[virtualKey]) {
    swallowKey_[virtualKey] = false;
    return false;
  }
  return true;
}

bool DisplayPower::PassPen(PenAction action) {
  if (!on_) {
    if (action != PenAction::Down) return false;
    on_ = true;
    swallowPen_ = true;
    return false;
  }
  if (swallowPen_) {
    if (action == PenAction::Up) swallowPen_ = false;
    return false;
  }
  return true;
}

}  // namespace platform
