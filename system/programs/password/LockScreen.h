#pragma once
// The lock screen: a full-screen topmost window over everything, title
// bar included, until the owner unlocks the device. With a password set it
// shows a password box, a keypad (digits, Del and Unlock) and a status
// line; the keys typed go to the box and Enter tries it. Without a
// password, a tap on "Unlock" is enough. A wrong password empties the box
// and says so.

#include <memory>

#include "platform/Window.h"

namespace platform::password {

class LockScreen {
 public:
  static constexpr const char16_t* kClassName = u"VoltoraLockScreen";
  // Control ids: the box, the status line, the digits (kFirstDigit + d),
  // Del and Unlock.
  static constexpr int kBoxId = 100;
  static constexpr int kStatusId = 101;
  static constexpr int kFirstDigit = 200;
  static constexpr int kDeleteId = 210;
  static constexpr int kUnlockId = IDOK;

  // Shows the lock screen on the calling thread; null when its window
  // cannot be made.
  static std::unique_ptr<LockScreen> Create();
  ~LockScreen();
  LockScreen(const LockScreen&) = delete;
  LockScreen& operator=(const LockScreen&) = delete;

  HWND Window() const { return window_; }
  bool Unlocked() const { return unlocked_; }
  // Takes Enter in the box before it reaches a window; true when it did.
  bool PreTranslate(const MSG& msg);
  // Runs the calling thread's messages until the owner unlocks; a WM_QUIT
  // on the way ends the wait and is posted again for the caller's loop.
  void RunUntilUnlocked();

 private:
  LockScreen() = default;
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Layout(bool withPassword);
  void Command(int id);
  void TryUnlock();

  HWND window_ = nullptr;
  HWND box_ = nullptr;
  HWND status_ = nullptr;
  bool unlocked_ = false;
};

}  // namespace platform::password
