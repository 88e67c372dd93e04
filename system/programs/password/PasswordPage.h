#pragma once
// The control panel's Password page: sets, changes or clears the owner's
// password. With a password set, the current one must be given first;
// the new one is typed twice. The page closes once a change is made, or
// with Close.

#include <memory>

#include "platform/Window.h"

namespace platform::password {

class PasswordPage {
 public:
  static constexpr const char16_t* kClassName = u"VoltoraPasswordPage";
  static constexpr int kCurrentId = 300;
  static constexpr int kNewId = 301;
  static constexpr int kConfirmId = 302;
  static constexpr int kStatusId = 303;
  static constexpr int kSetId = 310;
  static constexpr int kClearId = 311;
  static constexpr int kCloseId = IDCANCEL;

  // Shows the page over the screen below the title bar, owned by parent.
  static std::unique_ptr<PasswordPage> Create(HWND parent);
  ~PasswordPage();
  PasswordPage(const PasswordPage&) = delete;
  PasswordPage& operator=(const PasswordPage&) = delete;

  HWND Window() const { return window_; }
  bool Closed() const { return closed_; }
  void RunUntilClosed();

 private:
  PasswordPage() = default;
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id);
  // The current password, when one is set, must be the one typed; says so
  // in the status line when it is not.
  bool CurrentGiven();
  void Say(LPCWSTR text);

  HWND window_ = nullptr;
  bool hadPassword_ = false;
  bool closed_ = false;
};

}  // namespace platform::password
