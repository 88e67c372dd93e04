/*
 * Applies the input rules to the window stack, hot-key table and display power it owns, and keeps
 * the foreground and capture windows. Pen and Key first ask the display whether the event passes
 * and note whether that call switched it. Only then do they route the event. A pen-down with no
 * capture also activates the window under it.
 */
#include "window/InputPolicy.h"

namespace platform {

bool InputPolicy::SetForeground(WindowId window, bool withOwnedPopups) {
  if (stack_.Find(window) == nullptr) return false;
  stack_.BringForward(window, withOwnedPopups);
  foreground_ = window;
  return true;
}

bool InputPolicy::Remove(WindowId window) {
  stack_.Remove(window);
  hotKeys_.ForgetWindow(window);
  // Capture is dropped whatever the window was, before the foreground check can return early.
  if (capture_ == window) capture_ = kNoWindow;
  if (foreground_ != window) return false;
  foreground_ = kNoWindow;
  return true;
}

WindowId InputPolicy::ActivateNext() {
  foreground_ = stack_.Successor(kNoWindow);
  return foreground_;
}

PenRoute InputPolicy::Pen(PenAction action, POINT point) {
  PenRoute route;
  const bool wasOn = power_.On();
  route.pass = power_.PassPen(action);
  route.powerChanged = power_.On() != wasOn;
  if (!route.pass) return route;
  route.capture = capture_;
  route.underPen = stack_.At(point);
  // Moves, releases, and any pen-down while capture is held never activate; they only report the
  // capture and the window under the pen.
  if (action != PenAction::Down || capture_ != kNoWindow) return route;
  const TopLevelInfo* info = stack_.Find(route.underPen);
  if (info != nullptr && route.underPen != foreground_ && info->Activatable()) {
    stack_.BringForward(route.underPen, false);
    foreground_ = route.underPen;
    route.activated = route.underPen;
  }
  return route;
}

KeyRoute InputPolicy::Key(BYTE virtualKey, bool down) {
  KeyRoute route;
  const bool wasOn = power_.On();
  route.pass = power_.PassKey(virtualKey, down);
  route.powerChanged = power_.On() != wasOn;
  if (!route.pass) return route;
  route.hotKey = hotKeys_.Key(virtualKey, down);
  if (!route.hotKey) route.foreground = foreground_;
  return route;
}

void InputPolicy::Reset() {
  hotKeys_.Clear();
  if (!power_.On()) power_.Toggle();
}

}  // namespace platform
