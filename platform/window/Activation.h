#pragma once
// Activation, focus and capture. The foreground window is device-wide and
// the back end keeps it; each thread has its own active window (its
// top-level window that is the foreground one, or none) and focus window,
// and this process has at most one window holding the pen's capture.
//
// WM_ACTIVATE and WM_KILLFOCUS/WM_SETFOCUS always reach a window on its own
// thread: a change that concerns another thread is handed to that thread as
// a task it runs at its next retrieval.

#include "window/MessageQueue.h"
#include "window/WindowManager.h"

namespace platform {

class Activation {
 public:
  using Lock = WindowManager::Lock;

  explicit Activation(WindowManager& manager) : manager_(manager) {}

  // The calls of the API; they take the lock themselves.
  HWND SetFocus(HWND window);
  HWND GetFocus();
  HWND SetActive(HWND window);
  HWND GetActive();
  bool SetForeground(HWND window);
  HWND GetForeground();
  HWND SetCapture(HWND window);
  bool ReleaseCapture();
  HWND GetCapture();
  // Activates the next window when an operation made the foreground window
  // go away. Called without the lock at the end of such operations.
  void SettleActivation();

  // With the lock held.
  // Makes topLevel the foreground window and activates it on its thread.
  void Activate(Lock& lock, const std::shared_ptr<Window>& topLevel, int how, bool withOwnedPopups = false);
  // The device's foreground window is now `foreground`: every thread whose
  // active window is another one deactivates it, and the thread of
  // `foreground`, if it is here, activates it.
  void ApplyForeground(Lock& lock, WindowId foreground, int how);
  // Moves the focus of the calling thread's queue.
  void MoveFocus(Lock& lock, MessageQueue& queue, WindowId focus);
  // The window is being hidden, minimized or destroyed on its own thread:
  // it gives up activation, focus (also a descendant's) and capture.
  void WindowLeaving(Lock& lock, Window& window);
  void DropCapture(Lock& lock);

  // Capture crosses to the back end only when the device needs it. While a
  // thread of this process handles a press of the pen (from taking the
  // pen-down until it comes back for a message with the pen up and the
  // release taken), the device sends this process every pen event of the
  // press anyway, so capture taken and released within the press (a
  // button's) is not told; what capture is when the press ends is, and so
  // is every change outside a press. All with the lock held.
  void TellCapture();
  // A thread took a pen-down (down) or a pen-up from its input queue.
  void PenTaken(const MessageQueue& queue, bool down);
  // The queue's thread asks for a message, or the pen went up without a
  // release for it: a press that is over ends here.
  void EndPressIfOver(const MessageQueue* queue);
  // The queue's thread ended.
  void QueueEnded(const MessageQueue& queue);
  // A new back end knows of no capture.
  void BackendReplaced();

 private:
  void ChangeActive(Lock& lock, MessageQueue& queue, WindowId active, int how);
  bool InPress() const;

  WindowManager& manager_;
  // The queue of the thread handling the press of the pen, if any; whether
  // it took the release already.
  const MessageQueue* pressQueue_ = nullptr;
  bool releaseTaken_ = false;
  // The capture the back end was told last.
  WindowId captureTold_ = kNoWindow;
};

}  // namespace platform
