/*
 * Keeps each thread's active and focus window, and the process's one capture, in step with the
 * device-wide foreground window, and sends WM_ACTIVATE, WM_KILLFOCUS/WM_SETFOCUS and
 * WM_CAPTURECHANGED as they change. The API calls take the manager's lock and check the handle
 * against the calling thread's queue. They then go through Activate and ApplyForeground, which
 * tell the back end first and then move activation on every queue. A queue of another thread gets
 * a scheduled task that checks the state again under its own lock. ChangeActive and MoveFocus read
 * the queue again after each message, because handlers may change it. Capture reaches the back end
 * only through TellCapture, which holds back changes while a pen press is in progress, as
 * PenTaken, EndPressIfOver and QueueEnded record it.
 */
#include "window/Activation.h"

#include <algorithm>

#include "window/MessageRouter.h"
#include "window/PaintEngine.h"
#include "window/ShellHooks.h"

namespace platform {
namespace {

// The low word is the WA_ code and the high word is 1 for a minimized window. For example,
// WA_ACTIVE on a minimized window gives MAKEWPARAM(WA_ACTIVE, 1), and DefWindowProc then does not
// call SetFocus.
WPARAM ActivateParam(int how, const Window* window) {
  const bool minimized = window != nullptr && (window->style & WS_MINIMIZE) != 0;
  return MAKEWPARAM(how, minimized ? 1 : 0);
}

// True for the ancestor itself as well as its descendants, so a focus or capture on the leaving
// window also counts.
bool Within(const Window& window, const Window& ancestor) {
  return &window == &ancestor || window.IsDescendantOf(ancestor);
}

}  // namespace

// ---- With the lock held ------------------------------------------------------

void Activation::ChangeActive(Lock& lock, MessageQueue& queue, WindowId active, int how) {
  const WindowId previous = queue.active;
  // Activating the window that is already active sends nothing and repaints nothing.
  if (previous == active) return;
  // The queue is updated before any message, so handlers that ask GetActive already see the new
  // window.
  queue.active = active;
  auto before = manager_.Find(previous);
  auto after = manager_.Find(active);
  // Captions show whether their window is active.
  for (const auto& window : {before, after}) {
    // Both the old and the new window repaint their frame, but only if they carry both WS_CAPTION
    // bits.
    if (window && (window->style & WS_CAPTION) == WS_CAPTION) manager_.Painter().InvalidateFrame(*window);
  }
  MessageRouter& router = manager_.Router();
  // The losing window hears first, and its lParam names the window that gains activation.
  if (before)
    router.Call(lock, before, WM_ACTIVATE, ActivateParam(WA_INACTIVE, before.get()), static_cast<LPARAM>(active));
  // If the WM_ACTIVATE handler of the old window already moved activation elsewhere, that newer
  // change has sent its own messages, so this window is not told it is active.
  if (after && queue.active == active) {
    router.Call(lock, after, WM_ACTIVATE, ActivateParam(how, after.get()), static_cast<LPARAM>(previous));
  }
  // A focus left outside the active window (its handler did not take the
  // focus, or nothing is active any more) goes.
  auto focus = manager_.Find(queue.focus);
  // The focus is checked against whatever is active now, which may differ from `active` after the
  // handlers ran.
  auto nowActive = manager_.Find(queue.active);
  if (focus && (!nowActive || !Within(*focus, *nowActive))) MoveFocus(lock, queue, kNoWindow);
}

// The shell hook fires only on a real change, but the value is still stored and the queues
// reconciled when it is unchanged.
void Activation::ApplyForeground(Lock& lock, WindowId foreground, int how) {
  if (manager_.Input().foreground != foreground) manager_.Hooks().Notify(HSHELL_WINDOWACTIVATED, foreground);
  manager_.Input().foreground = foreground;
  auto me = manager_.CurrentQueue();
  MessageRouter& router = manager_.Router();
  auto window = manager_.Find(foreground);
  // The thread of the new foreground window moves its activation in one
  // step, so that both of its windows learn about the other.
  const std::shared_ptr<MessageQueue> target = window ? window->Queue() : nullptr;
  // The target queue is skipped here because it switches in a single ChangeActive below. Queues
  // with nothing active, or already active on the foreground window, need nothing.
  for (const auto& queue : manager_.Queues()) {
    if (queue == target || queue->active == kNoWindow || queue->active == foreground) continue;
    // The calling thread deactivates at once; other threads do it in their own task so their
    // handlers run on their own thread.
    if (queue == me) {
      ChangeActive(lock, *me, kNoWindow, WA_INACTIVE);
    } else {
      // The task holds the queue's shared pointer, so the queue object stays valid until the task
      // runs.
      router.Schedule(*queue, [this, queue] {
        Lock taskLock = manager_.Acquire();
        // The check is repeated because, by the time the task runs, the queue may already be
        // inactive or its window may have become the foreground again.
        if (queue->active != kNoWindow && queue->active != manager_.Input().foreground) {
          ChangeActive(taskLock, *queue, kNoWindow, WA_INACTIVE);
        }
        return LRESULT{0};
      });
    }
  }
  // Nothing more to do when the foreground window is not one of this process's windows, or when
  // its thread already has it active.
  if (!target || target->active == foreground) return;
  if (target == me) {
    ChangeActive(lock, *target, foreground, how);
  } else {
    router.Schedule(*target, [this, target, foreground, how] {
      Lock taskLock = manager_.Acquire();
      // The task activates only if the window is still the foreground and still exists when it
      // runs.
      if (manager_.Input().foreground == foreground && manager_.Find(foreground)) {
        ChangeActive(taskLock, *target, foreground, how);
      }
      return LRESULT{0};
    });
  }
}

void Activation::Activate(Lock& lock, const std::shared_ptr<Window>& topLevel, int how, bool withOwnedPopups) {
  // The back end is told before local state moves, so the device's foreground matches what
  // ApplyForeground then records.
  manager_.BackendLocked().SetForeground(topLevel->Id(), withOwnedPopups);
  ApplyForeground(lock, topLevel->Id(), how);
}

void Activation::MoveFocus(Lock& lock, MessageQueue& queue, WindowId focus) {
  const WindowId previous = queue.focus;
  // Setting the focus to the window that already has it sends nothing.
  if (previous == focus) return;
  MessageRouter& router = manager_.Router();
  if (auto before = manager_.Find(previous)) {
    // wParam carries the handle of the window about to get the focus.
    router.Call(lock, before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(ToHwnd(focus)), 0);
    // The handler may have moved the focus itself; the latest request wins.
    if (queue.focus != previous) return;
  }
  auto after = manager_.Find(focus);
  // An id that no window matches leaves the queue with no focus, and no WM_SETFOCUS is sent.
  queue.focus = after ? focus : kNoWindow;
  // wParam is the previous focus handle, even if that window no longer exists.
  if (after) router.Call(lock, after, WM_SETFOCUS, reinterpret_cast<WPARAM>(ToHwnd(previous)), 0);
}

void Activation::DropCapture(Lock& lock) {
  InputState& input = manager_.Input();
  const WindowId previous = input.capture;
  if (previous == kNoWindow) return;
  // Capture is cleared before the back end and the old window hear of it, so their handlers
  // already see no capture.
  input.capture = kNoWindow;
  TellCapture();
  if (auto window = manager_.Find(previous)) manager_.Router().SendLocked(lock, window, WM_CAPTURECHANGED, 0, 0);
}

void Activation::WindowLeaving(Lock& lock, Window& window) {
  MessageQueue& queue = *window.Queue();
  InputState& input = manager_.Input();
  // Only a top-level window gives up activation or the foreground; a child only gives up focus and
  // capture below.
  if (window.IsTopLevel() && (queue.active == window.Id() || input.foreground == window.Id())) {
    if (input.foreground == window.Id()) {
      input.foreground = kNoWindow;
      // SettleActivation picks the next foreground window later, without the lock, and tries the
      // owner first.
      input.successorNeeded = true;
      input.preferredSuccessor = window.owner;
    }
    if (queue.active == window.Id()) ChangeActive(lock, queue, kNoWindow, WA_INACTIVE);
  }
  // A focus on the leaving window or on any of its descendants is dropped.
  if (auto focus = manager_.Find(queue.focus); focus && Within(*focus, window)) {
    MoveFocus(lock, queue, kNoWindow);
  }
  // A capture held by the leaving window or by one of its descendants is released the same way.
  if (auto capture = manager_.Find(input.capture); capture && Within(*capture, window)) DropCapture(lock);
}

// ---- The API -------------------------------------------------------------------

HWND Activation::SetFocus(HWND handle) {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  // The previous focus is returned even when the call only clears the focus.
  const HWND previous = ToHwnd(queue->focus);
  if (handle == nullptr) {
    MoveFocus(lock, *queue, kNoWindow);
    return previous;
  }
  auto window = manager_.Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Only a window of the calling thread's queue can take its focus.
  if (window->Queue() != queue) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto topLevel = manager_.Find(window->TopLevel().Id());
  // A window whose top-level window is inactive activates it first. The top-level window's
  // WM_ACTIVATE may focus that top-level window through DefWindowProc before the focus moves on to
  // `window`.
  if (queue->active != topLevel->Id()) {
    Activate(lock, topLevel, WA_ACTIVE);
    // Handlers run during activation may destroy the window; then no focus is moved and the
    // previous focus is returned.
    if (!window->Alive()) return previous;
  }
  MoveFocus(lock, *queue, window->Id());
  return previous;
}

HWND Activation::GetFocus() {
  Lock lock = manager_.Acquire();
  return ToHwnd(manager_.CurrentQueue()->focus);
}

HWND Activation::SetActive(HWND handle) {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  const HWND previous = ToHwnd(queue->active);
  auto window = manager_.Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (window->Queue() != queue) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // The top-level window containing `window` is activated, not `window` itself, and the thread's
  // earlier active window is returned.
  Activate(lock, manager_.Find(window->TopLevel().Id()), WA_ACTIVE);
  return previous;
}

HWND Activation::GetActive() {
  Lock lock = manager_.Acquire();
  return ToHwnd(manager_.CurrentQueue()->active);
}

bool Activation::SetForeground(HWND handle) {
  const WindowId value = ToId(handle);
  // A flag bit may be ORed into the handle; it is stripped off to get the window id.
  const bool withOwnedPopups = (value & kWithOwnedPopups) != 0;
  const WindowId id = value & ~kWithOwnedPopups;
  auto backend = manager_.Backend();
  // The device's z-order decides which owned pop-up is in front; it is asked
  // before the lock is taken.
  const std::vector<WindowId> order = withOwnedPopups ? backend->TopLevelOrder() : std::vector<WindowId>{};
  Lock lock = manager_.Acquire();
  if (auto window = manager_.Find(id)) {
    auto topLevel = manager_.Find(window->TopLevel().Id());
    std::shared_ptr<Window> target = topLevel;
    if (withOwnedPopups) {
      // The first window in the device's order that this top-level owns, is on screen and is
      // enabled becomes the foreground instead of its owner.
      for (WindowId candidate : order) {
        auto popup = manager_.Find(candidate);
        if (popup && popup->owner == topLevel->Id() && popup->OnScreen() && popup->Enabled()) {
          target = popup;
          break;
        }
      }
    }
    manager_.BackendLocked().SetForeground(topLevel->Id(), withOwnedPopups);
    // The back end hears of the owner with the flag, then of the chosen pop-up on its own without
    // it.
    if (target != topLevel) manager_.BackendLocked().SetForeground(target->Id(), false);
    ApplyForeground(lock, target->Id(), WA_ACTIVE);
    return true;
  }
  // The window is not one of this process's; the lock is released while the device is asked about
  // it.
  lock.unlock();
  // Ids below kFirstWindowId are rejected without asking the device.
  if (id < kFirstWindowId || !backend->Describe(id)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  backend->SetForeground(id, withOwnedPopups);
  // The lock is taken again so every local queue can deactivate for the foreign foreground window.
  lock.lock();
  ApplyForeground(lock, id, WA_ACTIVE);
  return true;
}

HWND Activation::GetForeground() {
  Lock lock = manager_.Acquire();
  return ToHwnd(manager_.Input().foreground);
}

HWND Activation::SetCapture(HWND handle) {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  auto window = manager_.Find(handle);
  // A handle matching no window gives ERROR_INVALID_WINDOW_HANDLE; another thread's window gives
  // ERROR_ACCESS_DENIED.
  if (!window || window->Queue() != queue) {
    SetLastError(window ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  InputState& input = manager_.Input();
  const WindowId previous = input.capture;
  auto before = manager_.Find(previous);
  // The earlier capture is reported only when it belongs to the calling thread; otherwise the
  // answer is null.
  const HWND answer = before && before->Queue() == queue ? before->Handle() : nullptr;
  // Capturing again with the holder changes nothing and sends nothing.
  if (previous == window->Id()) return answer;
  input.capture = window->Id();
  TellCapture();
  if (before) {
    // lParam names the window that takes the capture over.
    manager_.Router().SendLocked(lock, before, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window->Handle()));
  }
  return answer;
}

bool Activation::ReleaseCapture() {
  Lock lock = manager_.Acquire();
  auto capture = manager_.Find(manager_.Input().capture);
  // Capture held by another thread's window stays, yet the call still reports success.
  if (capture && capture->Queue() == manager_.CurrentQueue()) DropCapture(lock);
  return true;
}

HWND Activation::GetCapture() {
  Lock lock = manager_.Acquire();
  auto capture = manager_.Find(manager_.Input().capture);
  // Another thread's capture reads as none.
  return capture && capture->Queue() == manager_.CurrentQueue() ? capture->Handle() : nullptr;
}

void Activation::SettleActivation() {
  WindowId preferred = kNoWindow;
  {
    Lock lock = manager_.Acquire();
    InputState& input = manager_.Input();
    // The flag is cleared under the lock, so only one caller goes on to pick a successor.
    if (!input.successorNeeded) return;
    input.successorNeeded = false;
    preferred = input.preferredSuccessor;
  }
  auto backend = manager_.Backend();
  // The device is asked without the lock held.
  const WindowId next = backend->NextToActivate(preferred);
  Lock lock = manager_.Acquire();
  // Something else may have become the foreground window meanwhile.
  if (manager_.Input().foreground != kNoWindow || next == kNoWindow) return;
  // A local window is activated through Activate; a foreign one is told to the back end directly,
  // and ApplyForeground deactivates every local queue.
  if (auto window = manager_.Find(next)) {
    Activate(lock, window, WA_ACTIVE);
  } else {
    manager_.BackendLocked().SetForeground(next, false);
    ApplyForeground(lock, next, WA_ACTIVE);
  }
}

bool Activation::InPress() const {
  if (pressQueue_ == nullptr) return false;
  // A press lasts while the left button's key state has its high bit set, or once its release was
  // taken until the thread comes back for a message.
  if ((manager_.Input().keys[VK_LBUTTON] & 0x80) != 0 || releaseTaken_) return true;
  // The pen is up: the press lasts while its release waits in the queue.
  return std::any_of(pressQueue_->input.begin(), pressQueue_->input.end(),
                     [](const MSG& msg) { return msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP; });
}

void Activation::TellCapture() {
  const WindowId capture = manager_.Input().capture;
  // Changes made during a press are not sent; when the press ends, EndPressIfOver and QueueEnded
  // call this again, so only the final value reaches the back end.
  if (capture == captureTold_ || InPress()) return;
  captureTold_ = capture;
  manager_.BackendLocked().CaptureChanged(capture);
}

void Activation::PenTaken(const MessageQueue& queue, bool down) {
  if (down) {
    // Each pen-down starts a new press on the queue that took it.
    pressQueue_ = &queue;
    releaseTaken_ = false;
  } else if (&queue == pressQueue_) {
    // A pen-up counts only when the press queue took it.
    releaseTaken_ = true;
  }
}

void Activation::EndPressIfOver(const MessageQueue* queue) {
  // A null queue ends the press whichever queue holds it.
  if (pressQueue_ == nullptr || (queue != nullptr && queue != pressQueue_)) return;
  // The thread is back for a message, so a release it took no longer keeps the press alive.
  releaseTaken_ = false;
  // The press goes on while the button is still down or its release still waits in the queue.
  if (InPress()) return;
  pressQueue_ = nullptr;
  TellCapture();
}

void Activation::QueueEnded(const MessageQueue& queue) {
  if (&queue != pressQueue_) return;
  // The press ends with its thread, and any capture change held back during it is sent now.
  pressQueue_ = nullptr;
  releaseTaken_ = false;
  TellCapture();
}

void Activation::BackendReplaced() {
  pressQueue_ = nullptr;
  releaseTaken_ = false;
  // With captureTold_ reset to none, a capture still held is sent to the new back end at the next
  // TellCapture.
  captureTold_ = kNoWindow;
}

}  // namespace platform
