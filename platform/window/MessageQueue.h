#pragma once
// The message queue of one thread and the thread's window state: posted
// messages, input, the inbox of messages other threads sent, the quit
// request, timers, and the thread's active, focus and key state.
//
// The members are guarded by the window manager's lock; the queue's
// condition variable is waited on and notified with that lock held, so one
// notification can never be lost between a check and a wait.

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <vector>

#include "platform/WindowTypes.h"
#include "window/SentMessage.h"
#include "window/TimerTable.h"
#include "window/WindowId.h"

namespace platform {

class MessageQueue {
 public:
  explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  DWORD ThreadId() const { return threadId_; }
  std::condition_variable& Signal() { return signal_; }
  // Wakes the thread from its wait; call with the window manager's lock held.
  void Wake() { signal_.notify_all(); }

  // Whether anything retrievable is waiting, ignoring filters: what
  // WaitMessage waits for.
  bool HasWork() const { return !inbox.empty() || !posted.empty() || !input.empty() || quitPosted; }

  std::deque<MSG> posted;
  std::deque<MSG> input;
  std::deque<std::shared_ptr<SentMessage>> inbox;
  bool quitPosted = false;
  int quitCode = 0;
  TimerTable timers;
  // Windows of this thread whose update region is not empty, in the order
  // they were invalidated.
  std::vector<WindowId> needsPaint;

  WindowId active = kNoWindow;
  WindowId focus = kNoWindow;
  // The key state as of the last input message this thread retrieved.
  std::array<BYTE, 256> keyState{};
  // Time and screen position of the last message retrieved.
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
  // Messages from other threads being handled now, innermost last.
  std::vector<std::shared_ptr<SentMessage>> receiving;
  bool ended = false;  // the thread has exited; nothing is delivered any more

 private:
  DWORD threadId_;
  std::condition_variable signal_;
};

}  // namespace platform
