#pragma once
// Where the device's input goes, and what it does on the way. The standalone
// screen keeps one for its process; the device keeps one for every process,
// so the rules below are written once:
//
// - The display (DisplayPower.h): while it is off, the next pen-down or key
//   press only turns it on, and the rest of that gesture is swallowed.
// - The pen: a pen-down goes to the window holding capture when one does;
//   else it lands on the front-most top-level window on screen under it,
//   which is brought to the front and made the foreground window first when
//   it is not already and can be activated (TopLevelInfo::Activatable).
//   Every pen event names the top-level window under the pen, so the
//   process that takes it needs not ask.
// - Keys: a hot key takes its key whoever is in front (HotKeyTable.h); any
//   other key goes to the foreground window.
// - What activates next when the foreground window goes away:
//   TopLevelStack::Successor.
//
// The policy knows windows, not processes: its owner maps the windows it
// names to the processes that take the input.
//
// Not thread-safe: its owner guards it with its own lock.

#include <optional>

#include "window/DisplayPower.h"
#include "window/HotKeyTable.h"
#include "window/TopLevelStack.h"
#include "window/WindowBackend.h"

namespace platform {

// What becomes of a pen event.
struct PenRoute {
  // False: the display swallowed it and no window hears of it.
  bool pass = false;
  // The display was switched on or off: the whole screen is composed again.
  bool powerChanged = false;
  // The window holding capture, which takes the event wherever it is.
  WindowId capture = kNoWindow;
  // The front-most top-level window on screen under the pen.
  WindowId underPen = kNoWindow;
  // A pen-down made this window the foreground window (a tap on it).
  WindowId activated = kNoWindow;
};

// What becomes of a key event: a hot key's message, else a key for the
// foreground window.
struct KeyRoute {
  bool pass = false;
  bool powerChanged = false;
  std::optional<HotKeyDelivery> hotKey;
  WindowId foreground = kNoWindow;
};

class InputPolicy {
 public:
  TopLevelStack& Stack() { return stack_; }
  const TopLevelStack& Stack() const { return stack_; }
  HotKeyTable& HotKeys() { return hotKeys_; }

  WindowId Foreground() const { return foreground_; }
  WindowId Capture() const { return capture_; }
  bool DisplayOn() const { return power_.On(); }

  // Brings a known window to the front of its band (with its owned pop-ups
  // when asked) and makes it the foreground window; false when the stack
  // does not hold it.
  bool SetForeground(WindowId window, bool withOwnedPopups);
  // The foreground window is none until someone chooses the next.
  void ClearForeground() { foreground_ = kNoWindow; }
  // kNoWindow releases capture. Any window may hold it, a child too.
  void SetCapture(WindowId window) { capture_ = window; }
  // A top-level window went away with its hot keys and its capture; true
  // when it was the foreground window, which is none now.
  bool Remove(WindowId window);
  // The window to activate when the foreground window went away.
  WindowId NextToActivate(WindowId preferred) const { return stack_.Successor(preferred); }
  // The foreground window went away with its process, which can no longer
  // choose the next: the policy does (NextToActivate), leaving the z-order
  // as it is. The new foreground window, kNoWindow when none can be.
  WindowId ActivateNext();

  PenRoute Pen(PenAction action, POINT point);
  KeyRoute Key(BYTE virtualKey, bool down);
  // The power button of the viewer or the CLI; whether the display is on now.
  bool TogglePower() { return power_.Toggle(); }
  // The device was reset: every hot key goes and the display comes on.
  void Reset();

 private:
  TopLevelStack stack_;
  HotKeyTable hotKeys_;
  DisplayPower power_;
  WindowId foreground_ = kNoWindow;
  WindowId capture_ = kNoWindow;
};

}  // namespace platform
