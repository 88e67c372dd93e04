/*
 * Moves messages between threads' queues under the window manager's lock. Posts go into a queue's
 * posted list. Sends put a record in the target's inbox and wait for its answer, and retrieval
 * drains a queue in a fixed order. Every retrieval or wait first handles sent messages, so a
 * thread blocked in a send can still be called into, and window procedures and tasks run with the
 * lock released. Windows not found locally but with even ids at or above kFirstWindowId go to the
 * back end as foreign windows, with sends capped at kForeignSendTimeoutMs.
 */
#include "window/MessageRouter.h"

#include <algorithm>

#include "window/Activation.h"
#include "window/InputRouter.h"
#include "window/PaintEngine.h"
#include "window/ProcedureTable.h"
#include "window/QueueClock.h"

namespace platform {
namespace {

// Pen messages keep the window they were queued for; every other input message is readdressed at
// retrieval.
bool IsPenMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCLBUTTONDBLCLK);
}

// kNoTimeout maps to kNoDeadline. A timeout reaching kNoDeadline is clamped one below it, so the
// sum never wraps; now 1000 and a timeout of 500 give 1500.
std::uint64_t DeadlineAfter(std::uint64_t timeoutMs) {
  if (timeoutMs == MessageRouter::SendOptions::kNoTimeout) return kNoDeadline;
  const std::uint64_t now = QueueTicks();
  return timeoutMs >= kNoDeadline - now ? kNoDeadline - 1 : now + timeoutMs;
}

}  // namespace

// ---- Posting ----------------------------------------------------------------

bool MessageRouter::PostLocked(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageQueue& queue = *window.Queue();
  // A queue whose thread has ended takes nothing, and the handle is reported invalid.
  if (queue.ended) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // The posted list is capped at kMaxPostedMessages; a full queue fails instead of growing.
  if (queue.posted.size() >= kMaxPostedMessages) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  queue.posted.push_back(
      MSG{window.Handle(), message, wParam, lParam, static_cast<DWORD>(QueueTicks()), manager_.Input().pen});
  queue.Wake();
  return true;
}

bool MessageRouter::Post(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowId id = ToId(handle);
  // A null handle posts a thread message to the calling thread.
  if (handle == nullptr) return PostToThread(CurrentThreadId(), message, wParam, lParam);
  if (id == kBroadcastWindow) {
    // A broadcast post reports success whatever the individual posts did.
    Broadcast(message, wParam, lParam, nullptr);
    return true;
  }
  if (id == kDesktopWindow) return true;  // the desktop has no queue; what it is sent is dropped
  {
    Lock lock = manager_.Acquire();
    // The lock is released before the back end is asked, so a foreign post runs without it.
    if (auto window = manager_.Find(id)) return PostLocked(*window, message, wParam, lParam);
  }
  // Only even ids at or above kFirstWindowId are tried as windows of other processes; others fail
  // at once.
  if ((id & 1) == 0 && id >= kFirstWindowId && manager_.Backend()->PostForeign(id, message, wParam, lParam)) {
    return true;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

bool MessageRouter::PostToThread(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lock = manager_.Acquire();
  auto queue = threadId == CurrentThreadId() ? manager_.CurrentQueue() : manager_.QueueOf(threadId);
  if (!queue || queue->ended) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  if (queue->posted.size() >= kMaxPostedMessages) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  queue->posted.push_back(
      MSG{nullptr, message, wParam, lParam, static_cast<DWORD>(QueueTicks()), manager_.Input().pen});
  queue->Wake();
  return true;
}

void MessageRouter::PostQuit(int exitCode) {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  // Quit is a flag, not a queued message: a second PostQuit overwrites the code, and retrieval
  // builds WM_QUIT from it.
  queue->quitPosted = true;
  queue->quitCode = exitCode;
  queue->Wake();
}

// Every top-level window of the device, those of other processes through
// the back end. Each local window gets the message on its own thread.
void MessageRouter::Broadcast(UINT message, WPARAM wParam, LPARAM lParam, const SendOptions* send) {
  auto backend = manager_.Backend();
  // Each window is looked up under a fresh lock and sent to with the lock released, since Send
  // blocks and acquires the lock itself.
  for (WindowId id : backend->TopLevelOrder()) {
    std::shared_ptr<Window> window;
    {
      Lock lock = manager_.Acquire();
      window = manager_.Find(id);
      if (window && send == nullptr) {
        PostLocked(*window, message, wParam, lParam);
        continue;
      }
    }
    if (window) {
      Send(window->Handle(), message, wParam, lParam, *send);
    } else if (send == nullptr) {
      backend->PostForeign(id, message, wParam, lParam);
    } else {
      // Each foreign send in a broadcast waits at most kForeignSendTimeoutMs, whatever the caller
      // asked for.
      const std::uint64_t limit = std::min<std::uint64_t>(send->timeoutMs, kForeignSendTimeoutMs);
      backend->SendForeign(id, message, wParam, lParam, static_cast<std::uint32_t>(limit));
    }
  }
}

// ---- Sending ----------------------------------------------------------------

LRESULT MessageRouter::Call(Lock& lock, std::shared_ptr<Window> window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The procedure runs unlocked so it can send, post or retrieve. Window state may have changed by
  // the time the lock is retaken here.
  if (!window || !window->Alive()) return 0;
  const auto procedure = ProcedureTable::Instance().ResolveAs<WNDPROC>(window->procToken);
  // A window whose procedure token resolves to nothing answers 0.
  if (procedure == nullptr) return 0;
  const HWND handle = window->Handle();
  lock.unlock();
  const LRESULT result = procedure(handle, message, wParam, lParam);
  lock.lock();
  return result;
}

LRESULT MessageRouter::SendLocked(Lock& lock, const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
  if (!window || !window->Alive()) return 0;
  auto me = manager_.CurrentQueue();
  // Same-thread sends call the procedure directly; cross-thread ones go through the inbox and wait
  // with no timeout.
  if (window->Queue() == me) return Call(lock, window, message, wParam, lParam);
  auto record = std::make_shared<SentMessage>();
  record->target = window->Id();
  record->message = message;
  record->wParam = wParam;
  record->lParam = lParam;
  return HandOver(lock, window->Queue(), std::move(record), SendOptions{}).value_or(0);
}

std::optional<LRESULT> MessageRouter::Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                           const SendOptions& options) {
  const WindowId id = ToId(handle);
  if (id == kBroadcastWindow) {
    Broadcast(message, wParam, lParam, &options);
    // A broadcast answers 1 for notify and 0 otherwise, whatever the receivers returned.
    return options.notify ? 1 : 0;
  }
  if (id == kDesktopWindow) return 0;
  Lock lock = manager_.Acquire();
  auto window = manager_.Find(id);
  if (!window) {
    lock.unlock();
    // A foreign notify becomes a post, and a foreign send waits at most kForeignSendTimeoutMs;
    // either failing falls through to ERROR_INVALID_WINDOW_HANDLE.
    if (handle != nullptr && (id & 1) == 0 && id >= kFirstWindowId) {
      auto backend = manager_.Backend();
      if (options.notify) {
        if (backend->PostForeign(id, message, wParam, lParam)) return 1;
      } else {
        const std::uint64_t limit = std::min<std::uint64_t>(options.timeoutMs, kForeignSendTimeoutMs);
        if (auto answer = backend->SendForeign(id, message, wParam, lParam, static_cast<std::uint32_t>(limit))) {
          return answer;
        }
      }
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  auto me = manager_.CurrentQueue();
  if (window->Queue() == me) {
    const LRESULT result = Call(lock, window, message, wParam, lParam);
    // A notify to a window of the calling thread still runs the procedure at once, but answers 1.
    return options.notify ? 1 : result;
  }
  auto record = std::make_shared<SentMessage>();
  record->target = id;
  record->message = message;
  record->wParam = wParam;
  record->lParam = lParam;
  return HandOver(lock, window->Queue(), std::move(record), options);
}

std::optional<LRESULT> MessageRouter::HandOver(Lock& lock, const std::shared_ptr<MessageQueue>& target,
                                               std::shared_ptr<SentMessage> record, const SendOptions& options) {
  if (target->ended) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  auto me = manager_.CurrentQueue();
  // A notify record has no sender, so no one is woken when it is handled and its result is
  // dropped.
  if (!options.notify) record->sender = me;
  target->inbox.push_back(record);
  target->Wake();
  if (options.notify) return 1;
  // Unless SMTO_BLOCK is given, the waiting sender keeps handling messages sent to it, so two
  // threads sending to each other do not both block.
  if (!AwaitAnswer(lock, *me, *record, options.flags, DeadlineAfter(options.timeoutMs))) {
    // On timeout the record stays in the target's inbox and is still handled later; it is only
    // marked.
    record->abandoned = true;
    SetLastError(ERROR_TIMEOUT);
    return std::nullopt;
  }
  // Done but not handled means the target window was gone, or on another queue, when the record
  // was taken.
  if (!record->handled) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  return record->result;
}

bool MessageRouter::AwaitAnswer(Lock& lock, MessageQueue& me, SentMessage& record, UINT flags, std::uint64_t deadline) {
  // After handling a sent message the loop rechecks done first; the deadline is checked only when
  // nothing was handled.
  while (!record.done) {
    if ((flags & SMTO_BLOCK) == 0 && HandleOneSent(lock, me)) continue;
    // Past the deadline, an answer that arrived meanwhile still counts.
    if (deadline != kNoDeadline && QueueTicks() >= deadline) return record.done;
    WaitForQueueWork(lock, me.Signal(), deadline);
  }
  return true;
}

std::optional<LRESULT> MessageRouter::RunOnOwner(const std::shared_ptr<Window>& window, std::function<LRESULT()> task) {
  Lock lock = manager_.Acquire();
  // On the owner's thread the task runs at once without the lock; otherwise it travels as a task
  // record and waits with no timeout.
  if (window->Queue() == manager_.CurrentQueue()) {
    lock.unlock();
    return task();
  }
  auto record = std::make_shared<SentMessage>();
  record->target = window->Id();
  record->task = std::move(task);
  return HandOver(lock, window->Queue(), std::move(record), SendOptions{});
}

void MessageRouter::Schedule(MessageQueue& queue, std::function<LRESULT()> task) {
  // A scheduled task has no sender and no waiter, and nothing is queued on an ended queue; the
  // caller must hold the lock.
  if (queue.ended) return;
  auto record = std::make_shared<SentMessage>();
  record->task = std::move(task);
  queue.inbox.push_back(std::move(record));
  queue.Wake();
}

bool MessageRouter::HandleOneSent(Lock& lock, MessageQueue& queue) {
  if (queue.inbox.empty()) return false;
  // One record per call, oldest first; callers loop to drain the inbox.
  std::shared_ptr<SentMessage> record = std::move(queue.inbox.front());
  queue.inbox.pop_front();
  LRESULT result = 0;
  if (record->task) {
    // receiving is pushed before unlocking so that ReplyMessage and InSendMessage inside the
    // handler find this record; nested sends stack above it.
    queue.receiving.push_back(record);
    lock.unlock();
    result = record->task();
    lock.lock();
    queue.receiving.pop_back();
    record->handled = true;
  } else if (auto window = manager_.Find(record->target); window && window->Queue().get() == &queue) {
    queue.receiving.push_back(record);
    result = Call(lock, window, record->message, record->wParam, record->lParam);
    queue.receiving.pop_back();
    record->handled = true;
  }
  // A sender answered early by ReplyMessage keeps that answer.
  if (record->replied) return true;
  // The result is written after the handler returns with the lock held again, and done is set
  // last, so a waiting sender never reads a partial answer.
  record->result = result;
  record->done = true;
  if (record->sender) record->sender->Wake();
  return true;
}

bool MessageRouter::Reply(LRESULT result) {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  if (queue->receiving.empty()) return false;
  SentMessage& record = *queue->receiving.back();
  // Only the innermost message being received can be answered, and only once; tasks cannot be.
  if (record.task || record.replied) return false;
  record.replied = true;
  record.handled = true;
  record.result = result;
  record.done = true;
  if (record.sender) record.sender->Wake();
  return true;
}

bool MessageRouter::InSend() {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  // True only for a real sent message, not a task run for another thread.
  return !queue->receiving.empty() && !queue->receiving.back()->task;
}

// ---- Retrieval --------------------------------------------------------------

bool MessageRouter::WindowMatches(WindowId id, const MessageFilter& filter, const Window* filterWindow) const {
  // kThreadMessagesOnly accepts only messages with no window.
  if (filter.window == MessageFilter::kThreadMessagesOnly) return id == kNoWindow;
  if (filterWindow == nullptr) return true;
  if (id == filterWindow->Id()) return true;
  auto window = manager_.Find(id);
  // A filter window also accepts messages for its descendants.
  return window && window->IsDescendantOf(*filterWindow);
}

bool MessageRouter::TakePosted(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow,
                               bool remove) {
  // The first matching message in arrival order wins; the others stay in place for later
  // retrievals.
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!filter.AcceptsNumber(it->message) || !WindowMatches(ToId(it->hwnd), filter, filterWindow)) continue;
    msg = *it;
    if (remove) queue.posted.erase(it);
    return true;
  }
  return false;
}

bool MessageRouter::TakeInput(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow,
                              bool remove) {
  for (auto it = queue.input.begin(); it != queue.input.end(); ++it) {
    MSG candidate = *it;
    // Keys go to the window that has the focus when they are taken, as the
    // focus may have moved since the key was pressed.
    if (!IsPenMessage(candidate.message)) {
      // With no focus and no active window the key carries no window, and a filter naming a window
      // skips it.
      candidate.hwnd = ToHwnd(queue.focus != kNoWindow ? queue.focus : queue.active);
    }
    if (!filter.AcceptsNumber(candidate.message) || !WindowMatches(ToId(candidate.hwnd), filter, filterWindow)) {
      continue;
    }
    msg = candidate;
    if (remove) {
      queue.input.erase(it);
      // Only a removal moves the thread's key state and press tracking; a peek leaves them.
      manager_.Events().Taken(queue, msg);
    }
    return true;
  }
  return false;
}

bool MessageRouter::TakePaint(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow) {
  // WM_PAINT is built here and the window is not taken out of needsPaint, so the same message
  // comes again on the next retrieval unless something removes it.
  if (!filter.AcceptsNumber(WM_PAINT)) return false;
  for (WindowId id : queue.needsPaint) {
    auto window = manager_.Find(id);
    // Windows not on screen are skipped, so a hidden window waits for its paint.
    if (!window || !window->OnScreen() || !WindowMatches(id, filter, filterWindow)) continue;
    msg = MSG{window->Handle(), WM_PAINT, 0, 0, static_cast<DWORD>(QueueTicks()), manager_.Input().pen};
    return true;
  }
  return false;
}

bool MessageRouter::TakeTimer(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow,
                              bool remove, std::uint64_t* nextDue) {
  if (!filter.AcceptsNumber(WM_TIMER)) return false;
  const auto accept = [&](const Timer& timer) { return WindowMatches(timer.window, filter, filterWindow); };
  const std::uint64_t now = QueueTicks();
  // When no timer is due, the earliest due time among matching timers goes to nextDue, which
  // bounds the wait in Retrieve.
  const Timer* timer = queue.timers.NextDue(now, accept);
  if (timer == nullptr) {
    *nextDue = queue.timers.EarliestDue(accept);
    return false;
  }
  msg = MSG{
      ToHwnd(timer->window), WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->callback), static_cast<DWORD>(now),
      manager_.Input().pen};
  // Only a removal rearms the timer; a peek leaves it due.
  if (remove) queue.timers.Rearm(timer->window, timer->id, now);
  return true;
}

Retrieval MessageRouter::Retrieve(MSG& msg, const MessageFilter& filter, bool remove, bool wait) {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  manager_.Focus().EndPressIfOver(queue.get());
  std::shared_ptr<Window> filterWindow;
  if (filter.window != nullptr && filter.window != MessageFilter::kThreadMessagesOnly) {
    filterWindow = manager_.Find(filter.window);
    // The filter window must exist and belong to the calling thread.
    if (!filterWindow || filterWindow->Queue() != queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return Retrieval::BadFilter;
    }
  }
  for (;;) {
    // Sent messages come before anything is returned. The loop restarts after each one, since its
    // handler ran unlocked and the queue may have changed.
    if (HandleOneSent(lock, *queue)) continue;
    if (filterWindow && !filterWindow->Alive()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return Retrieval::BadFilter;
    }
    bool found = TakePosted(*queue, msg, filter, filterWindow.get(), remove);
    // Retrieval order: sent, posted, quit, input, paint, timers. Quit comes only when no posted
    // message matches, and ahead of any input.
    if (!found && queue->quitPosted && filter.AcceptsNumber(WM_QUIT)) {
      msg = MSG{nullptr,
                WM_QUIT,
                static_cast<WPARAM>(queue->quitCode),
                0,
                static_cast<DWORD>(QueueTicks()),
                manager_.Input().pen};
      // A peek without PM_REMOVE leaves quit pending.
      if (remove) queue->quitPosted = false;
      queue->lastTime = msg.time;
      queue->lastPos = msg.pt;
      return Retrieval::Quit;
    }
    std::uint64_t nextDue = kNoDeadline;
    // nextDue stays kNoDeadline unless TakeTimer ran and found no due timer.
    found = found || TakeInput(*queue, msg, filter, filterWindow.get(), remove) ||
            TakePaint(*queue, msg, filter, filterWindow.get()) ||
            TakeTimer(*queue, msg, filter, filterWindow.get(), remove, &nextDue);
    if (found) {
      queue->lastTime = msg.time;
      queue->lastPos = msg.pt;
      return Retrieval::Message;
    }
    if (!wait) return Retrieval::Nothing;
    // After the wait the whole order is tried again from the top.
    WaitForQueueWork(lock, queue->Signal(), nextDue);
  }
}

void MessageRouter::WaitForMessage() {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  manager_.Focus().EndPressIfOver(queue.get());
  for (;;) {
    if (HandleOneSent(lock, *queue)) continue;
    // A hidden window that needs painting gives no WM_PAINT until it shows.
    const bool paint = std::any_of(queue->needsPaint.begin(), queue->needsPaint.end(), [&](WindowId id) {
      auto window = manager_.Find(id);
      return window && window->OnScreen();
    });
    // HasWork ignores filters; a paint counts only for a window on screen.
    if (queue->HasWork() || paint) return;
    const std::uint64_t now = QueueTicks();
    const std::uint64_t due = queue->timers.EarliestDue([](const Timer&) { return true; });
    // A timer already due ends the wait at once.
    if (due <= now) return;
    WaitForQueueWork(lock, queue->Signal(), due);
  }
}

// ---- Dispatch ---------------------------------------------------------------

LRESULT MessageRouter::Dispatch(const MSG& msg) {
  Lock lock = manager_.Acquire();
  auto queue = manager_.CurrentQueue();
  if (msg.message == WM_TIMER && msg.lParam != 0) {
    // The callback comes from the timer itself, never from the message: a
    // made-up WM_TIMER cannot make this thread jump anywhere.
    const Timer* timer = queue->timers.Find(ToId(msg.hwnd), msg.wParam);
    if (timer == nullptr || reinterpret_cast<LPARAM>(timer->callback) != msg.lParam) return 0;
    const TIMERPROC callback = timer->callback;
    // The lock is released before the callback, which may call back into the API.
    lock.unlock();
    callback(msg.hwnd, WM_TIMER, msg.wParam, static_cast<DWORD>(QueueTicks()));
    return 0;
  }
  // Thread messages have no window to dispatch to and return 0.
  if (msg.hwnd == nullptr) return 0;
  auto window = manager_.Find(msg.hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A message for another thread's window fails instead of running that window's procedure on this
  // thread.
  if (window->Queue() != queue) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  return Call(lock, window, msg.message, msg.wParam, msg.lParam);
}

}  // namespace platform
