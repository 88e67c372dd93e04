#pragma once
// A message sent to a window of another thread, or work to run on another
// thread, waiting in that thread's inbox. The receiving thread handles it
// the next time it retrieves messages or waits for an answer of its own,
// stores the result and wakes the sender.

#include <functional>
#include <memory>

#include "platform/WindowTypes.h"
#include "window/WindowId.h"

namespace platform {

class MessageQueue;

struct SentMessage {
  WindowId target = kNoWindow;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // Set instead of a message: runs on the receiver's thread, without the
  // window manager's lock, and gives the result.
  std::function<LRESULT()> task;
  // The queue to wake when the answer is ready; null when nobody waits
  // (SendNotifyMessage).
  std::shared_ptr<MessageQueue> sender;

  // Guarded by the window manager's lock.
  LRESULT result = 0;
  bool done = false;       // the answer is ready, or the target went away
  bool handled = false;    // the target's procedure ran
  bool abandoned = false;  // the sender stopped waiting (time-out)
  bool replied = false;    // the receiver answered early (ReplyMessage)
};

}  // namespace platform
