#pragma once
// Whether the device's display is on, and what input does to it. The power
// button (VK_OFF, from keybd_event or the hardware) turns the display off;
// while it is off the screen is dark, and the next pen-down or key press
// turns it on again without reaching any window: the rest of that gesture
// (the pen's moves and release, the key's release) is swallowed too, so the
// tap that wakes the device never taps what lies under it.
//
// Not thread-safe: the owner guards it with its own lock.

#include <array>

#include "platform/Types.h"
#include "window/WindowBackend.h"

namespace platform {

class DisplayPower {
 public:
  bool On() const { return on_; }
  // The power button of the viewer or the CLI: off when on, on when off.
  // Returns whether the display is on now.
  bool Toggle();
  // Whether a key goes on to the windows (and hot keys). VK_OFF never
  // does: its press turns the display off, or on when it was off.
  bool PassKey(BYTE virtualKey, bool down);
  // Whether a pen event goes on to the windows.
  bool PassPen(PenAction action);

 private:
  bool on_ = true;
  bool swallowPen_ = false;
  std::array<bool, 256> swallowKey_{};
};

}  // namespace platform
