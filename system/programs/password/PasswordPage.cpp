/*
 * Shows a popup that fills the screen below the title bar and lets the owner set, change or clear
 * the password. Create decides the layout once, from whether a password was set at that moment.
 * Button clicks come through the window procedure to the page found in a thread-local pointer,
 * then to Command, which checks the inputs, calls the owner-password functions and sets closed_.
 * RunUntilClosed's loop watches closed_. A thread holds at most one page at a time, and the
 * destructor destroys the window before it unregisters the class.
 */
#include "PasswordPage.h"

#include "OwnerPassword.h"
#include "PageControls.h"
#include "gdi/Screen.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"

namespace platform::password {
namespace {

// Procedure is static, so this pointer is how clicks find their page; it is per thread, and only
// one page lives on each thread at a time.
thread_local PasswordPage* currentPage = nullptr;

}  // namespace

std::unique_ptr<PasswordPage> PasswordPage::Create(HWND parent) {
  // A second page on the same thread, while the first still lives, is refused.
  if (currentPage != nullptr) return nullptr;
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = &PasswordPage::Procedure;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kClassName;
  // The result is not checked; whether the page exists is decided by CreateWindowEx below.
  RegisterClass(&windowClass);
  std::unique_ptr<PasswordPage> page(new PasswordPage());
  // This is set before the window exists, so every early return below destroys the page through
  // the unique_ptr, and the destructor resets the pointer.
  currentPage = page.get();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // The page starts below the title bar.
  const int top = platform::ScaleToScreen(platform::kTitleBarHeight96);
  page->window_ = CreateWindowEx(0, kClassName, u"Password", WS_POPUP, 0, top, width, height - top, parent, nullptr,
                                 nullptr, nullptr);
  if (page->window_ == nullptr) return nullptr;
  // CurrentGiven uses this snapshot and does not read the registry again, so the layout and the
  // check always agree.
  page->hadPassword_ = IsPasswordSet();
  HWND window = page->window_;
  // Positions are in 96-dpi units that Child scales. Without a password, the New box sits at 52,
  // the Confirm box at 98, the buttons at 130 and the status line at 164. With one, the Current
  // box at 52 adds 46 to each of these.
  int y = 10;
  Child(window, u"STATIC", u"Password", SS_LEFT, 0, 10, y, 220, 18);
  y += 26;
  if (page->hadPassword_) {
    Child(window, u"STATIC", u"Current password:", SS_LEFT, 0, 10, y, 220, 16);
    Child(window, u"EDIT", u"", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, kCurrentId, 10, y + 16, 220, 22);
    y += 46;
  }
  Child(window, u"STATIC", u"New password:", SS_LEFT, 0, 10, y, 220, 16);
  Child(window, u"EDIT", u"", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, kNewId, 10, y + 16, 220, 22);
  y += 46;
  Child(window, u"STATIC", u"Confirm the new password:", SS_LEFT, 0, 10, y, 220, 16);
  Child(window, u"EDIT", u"", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, kConfirmId, 10, y + 16, 220, 22);
  y += 48;
  Child(window, u"BUTTON", page->hadPassword_ ? u"Change" : u"Set", BS_PUSHBUTTON, kSetId, 10, y, 70, 26);
  if (page->hadPassword_) Child(window, u"BUTTON", u"Clear", BS_PUSHBUTTON, kClearId, 85, y, 70, 26);
  Child(window, u"BUTTON", u"Close", BS_PUSHBUTTON, kCloseId, 160, y, 70, 26);
  Child(window, u"STATIC", u"", SS_LEFT, kStatusId, 10, y + 34, 220, 32);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  // The first box to fill gets the focus: Current when a password is set, otherwise New.
  SetFocus(GetDlgItem(window, page->hadPassword_ ? kCurrentId : kNewId));
  UpdateWindow(window);
  return page;
}

PasswordPage::~PasswordPage() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (currentPage == this) currentPage = nullptr;
  // The window is destroyed first, because a class cannot be unregistered while a window of it
  // exists.
  UnregisterClass(kClassName, nullptr);
}

void PasswordPage::Say(LPCWSTR text) { SetWindowText(GetDlgItem(window_, kStatusId), text); }

bool PasswordPage::CurrentGiven() {
  if (!hadPassword_) return true;
  HWND box = GetDlgItem(window_, kCurrentId);
  if (CheckPassword(TextOf(box))) return true;
  // A wrong entry is erased so the next try starts empty.
  SetWindowText(box, u"");
  Say(u"The current password is wrong.");
  return false;
}

void PasswordPage::Command(int id) {
  if (id == kCloseId) {
    closed_ = true;
    return;
  }
  if (id == kClearId) {
    if (!CurrentGiven()) return;
    if (!ClearPassword()) return Say(u"The password could not be cleared.");
    closed_ = true;
    return;
  }
  // The current password is checked before the new boxes are even read, so a wrong current
  // password never reaches SetPassword.
  if (id != kSetId || !CurrentGiven()) return;
  const std::u16string fresh = TextOf(GetDlgItem(window_, kNewId));
  // This catches the empty case before SetPassword, which would refuse it with
  // ERROR_INVALID_PARAMETER, so the user gets a readable message.
  if (fresh.empty()) return Say(u"Type the new password.");
  if (fresh != TextOf(GetDlgItem(window_, kConfirmId))) {
    // Only the confirm box is emptied; the New box keeps its text.
    SetWindowText(GetDlgItem(window_, kConfirmId), u"");
    return Say(u"The two new passwords differ.");
  }
  // On any failure closed_ stays false, so the page stays open with the message shown.
  if (!SetPassword(fresh)) return Say(u"The password could not be stored.");
  closed_ = true;
}

void PasswordPage::RunUntilClosed() {
  // There is no preTranslate hook. The loop ends right after the message whose click set closed_.
  RunModal([this] { return closed_; }, {});
}

LRESULT PasswordPage::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only button clicks on this thread's page window are handled; every other message, and clicks
  // meant for other windows, goes to the default procedure.
  if (message == WM_COMMAND && currentPage != nullptr && currentPage->window_ == window &&
      HIWORD(wParam) == BN_CLICKED) {
    currentPage->Command(LOWORD(wParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace platform::password
