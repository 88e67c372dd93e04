#pragma once
// Messages: posting to queues, sending (a direct call on the window's own
// thread, a hand-over with a wait across threads), retrieval in the
// handheld's order, and dispatch to window procedures and timer callbacks.
//
// A thread that waits for an answer keeps handling messages other threads
// send to it, so two threads that send to each other never deadlock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "window/MessageQueue.h"
#include "window/WindowManager.h"

namespace platform {

// Which messages a retrieval takes: those of `window` and its descendants
// (any window when null; only thread messages for kThreadMessagesOnly) with
// a number in [min, max] (any when both are 0).
struct MessageFilter {
  static inline const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

  HWND window = nullptr;
  UINT min = 0;
  UINT max = 0;

  bool AcceptsNumber(UINT message) const { return (min == 0 && max == 0) || (message >= min && message <= max); }
};

enum class Retrieval { Message, Quit, Nothing, BadFilter };

// How long a send to another process waits when the caller set no limit.
inline constexpr std::uint32_t kForeignSendTimeoutMs = 5000;
// Posted messages a queue holds at most; further posts fail.
inline constexpr std::size_t kMaxPostedMessages = 10000;

class MessageRouter {
 public:
  using Lock = WindowManager::Lock;

  struct SendOptions {
    UINT flags = SMTO_NORMAL;
    std::uint64_t timeoutMs = kNoTimeout;
    bool notify = false;  // SendNotifyMessage: do not wait for other threads
    static constexpr std::uint64_t kNoTimeout = ~std::uint64_t{0};
  };

  explicit MessageRouter(WindowManager& manager) : manager_(manager) {}

  // Posting. Failures set the last error and return false.
  bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool PostToThread(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
  void PostQuit(int exitCode);
  // Posts to a window of this process with the lock held.
  bool PostLocked(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

  // Sending. Returns the answer, or nothing (with the last error set) when
  // the window is invalid or the time ran out.
  std::optional<LRESULT> Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const SendOptions& options);
  // Sends to a window whatever its thread, with the lock held on entry and
  // on return (released meanwhile). Returns 0 when the window is gone.
  LRESULT SendLocked(Lock& lock, const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam);
  // Calls the procedure of a window of the calling thread, with the lock
  // held on entry and on return (released during the call).
  LRESULT Call(Lock& lock, std::shared_ptr<Window> window, UINT message, WPARAM wParam, LPARAM lParam);
  // Runs task on the thread of window and waits for it, handling messages
  // sent to the calling thread meanwhile; runs it at once on that thread.
  // Nothing when the window's thread has ended.
  std::optional<LRESULT> RunOnOwner(const std::shared_ptr<Window>& window, std::function<LRESULT()> task);
  // Queues task to run on queue's thread at its next retrieval, without
  // waiting. The lock must be held.
  void Schedule(MessageQueue& queue, std::function<LRESULT()> task);

  // Retrieval for GetMessage (wait) and PeekMessage.
  Retrieval Retrieve(MSG& msg, const MessageFilter& filter, bool remove, bool wait);
  // Blocks until the calling thread has a message, handling sent ones.
  void WaitForMessage();
  LRESULT Dispatch(const MSG& msg);
  // Whether the calling thread is handling a message another thread sent.
  bool InSend();
  // Answers the message from another thread that the calling thread is
  // handling now, so its sender resumes at once; false when the thread is
  // handling none or has answered it already.
  bool Reply(LRESULT result);

 private:
  // Handles the first message or task in queue's inbox, if any.
  bool HandleOneSent(Lock& lock, MessageQueue& queue);
  // Waits for record's answer; false when the deadline passed first.
  bool AwaitAnswer(Lock& lock, MessageQueue& me, SentMessage& record, UINT flags, std::uint64_t deadline);
  std::optional<LRESULT> HandOver(Lock& lock, const std::shared_ptr<MessageQueue>& target,
                                  std::shared_ptr<SentMessage> record, const SendOptions& options);
  void Broadcast(UINT message, WPARAM wParam, LPARAM lParam, const SendOptions* send);
  bool WindowMatches(WindowId window, const MessageFilter& filter, const Window* filterWindow) const;
  bool TakePosted(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow, bool remove);
  bool TakeInput(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow, bool remove);
  bool TakePaint(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow);
  bool TakeTimer(MessageQueue& queue, MSG& msg, const MessageFilter& filter, const Window* filterWindow, bool remove,
                 std::uint64_t* nextDue);

  WindowManager& manager_;
};

}  // namespace platform
