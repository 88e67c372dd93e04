// MsgWaitForMultipleObjects: the waiting core sleeping on the calling
// thread's message queue. The wait holds the window manager's lock from each
// check to its sleep and sleeps on the queue's condition, which everything
// that adds to a queue notifies; a signalled object wakes it by taking the
// same lock, so neither a message nor a signal can slip between a check and
// the sleep.
#include "kernel/WaitDeadline.h"
#include "platform/Synch.h"
#include "window/MessageQueue.h"
#include "window/QueueClock.h"
#include "window/WindowManager.h"

namespace platform {
namespace {

class QueueHooks final : public WaitCore::Hooks {
 public:
  QueueHooks(MessageQueue& queue, DWORD mask) : queue_(queue), mask_(mask) {}

  // With the window manager's lock held, as the queue's members need.
  bool Ready() override {
    if ((mask_ & QS_SENDMESSAGE) != 0 && !queue_.inbox.empty()) return true;
    if ((mask_ & QS_POSTMESSAGE) != 0 && (!queue_.posted.empty() || queue_.quitPosted)) return true;
    if ((mask_ & QS_INPUT) != 0 && !queue_.input.empty()) return true;
    if ((mask_ & QS_PAINT) != 0 && !queue_.needsPaint.empty()) return true;
    return (mask_ & QS_TIMER) != 0 && NextDeadline() <= QueueTicks();
  }
  std::uint64_t NextDeadline() override {
    if ((mask_ & QS_TIMER) == 0) return kNoDeadline;
    return queue_.timers.EarliestDue([](const Timer&) { return true; });
  }

 private:
  MessageQueue& queue_;
  DWORD mask_;
};

}  // namespace
}  // namespace platform

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
  std::vector<std::shared_ptr<platform::Waitable>> objects;
  if (count != 0) {
    auto found = platform::WaitablesOf(count, handles);
    if (!found) {
      SetLastError(found.error().code);
      return WAIT_FAILED;
    }
    objects = std::move(found.value());
  }
  const std::uint64_t deadline = platform::WaitDeadline(milliseconds);
  auto& manager = platform::WindowManager::Instance();
  auto lock = manager.Acquire();
  const std::shared_ptr<platform::MessageQueue> queue = manager.CurrentQueue();
  platform::QueueHooks hooks(*queue, wakeMask);
  const std::size_t index =
      platform::WaitCore::Wait(objects, waitAll != FALSE, deadline, lock, queue->Signal(), &hooks, queue);
  if (index == platform::WaitCore::kTimedOut) return WAIT_TIMEOUT;
  return WAIT_OBJECT_0 + static_cast<DWORD>(index);
}
