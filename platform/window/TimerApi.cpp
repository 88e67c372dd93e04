// Timers: SetTimer and KillTimer. A window's timer lives in its thread's
// queue whichever thread sets it; setting one wakes that thread so that it
// waits for the new deadline.
#include "platform/Window.h"
#include "window/MessageQueue.h"
#include "window/QueueClock.h"
#include "window/WindowManager.h"

using platform::WindowManager;

namespace {

using platform::Engine;

}  // namespace

UINT_PTR SetTimer(HWND handle, UINT_PTR timerId, UINT elapse, TIMERPROC callback) {
  auto lock = Engine().Acquire();
  const std::uint64_t now = platform::QueueTicks();
  if (handle == nullptr) {
    auto queue = Engine().CurrentQueue();
    const bool existing = timerId != 0 && queue->timers.Find(platform::kNoWindow, timerId) != nullptr;
    const UINT_PTR id = existing ? timerId : queue->timers.NewThreadTimerId();
    queue->timers.Set(platform::kNoWindow, id, elapse, callback, now);
    queue->Wake();
    return id;
  }
  auto window = Engine().Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto queue = window->Queue();
  queue->timers.Set(window->Id(), timerId, elapse, callback, now);
  queue->Wake();
  return timerId != 0 ? timerId : 1;
}

BOOL KillTimer(HWND handle, UINT_PTR timerId) {
  auto lock = Engine().Acquire();
  if (handle == nullptr) return Engine().CurrentQueue()->timers.Kill(platform::kNoWindow, timerId) ? TRUE : FALSE;
  auto window = Engine().Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return window->Queue()->timers.Kill(window->Id(), timerId) ? TRUE : FALSE;
}
