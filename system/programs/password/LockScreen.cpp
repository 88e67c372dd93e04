/*
 * Builds the lock window and its controls, turns keypad clicks into edits of the password box, and
 * decides when the lock opens. Create registers the window class, records the new screen in the
 * thread's current pointer, and lays out the controls according to whether a password is set.
 * Procedure reaches the screen only through that pointer and handles only clicks from its window.
 * RunUntilUnlocked runs messages until TryUnlock sets unlocked_, with PreTranslate catching Enter
 * first.
 */
#include "LockScreen.h"

#include <string>

#include "OwnerPassword.h"
#include "PageControls.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"

namespace platform::password {
namespace {

// The lock screen of this thread: one at a time, as a device has one lock.
thread_local LockScreen* current = nullptr;

}  // namespace

std::unique_ptr<LockScreen> LockScreen::Create() {
  // A second lock on the same thread gets null while the first one is alive.
  if (current != nullptr) return nullptr;
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = &LockScreen::Procedure;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kClassName;
  // The class may remain from an earlier lock of this process.
  RegisterClass(&windowClass);
  std::unique_ptr<LockScreen> screen(new LockScreen());
  current = screen.get();
  screen->window_ = CreateWindowEx(WS_EX_TOPMOST, kClassName, u"Locked", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                   GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  // Returning null here destroys screen, and its destructor resets current and unregisters the
  // class.
  if (screen->window_ == nullptr) return nullptr;
  screen->Layout(IsPasswordSet());
  ShowWindow(screen->window_, SW_SHOW);
  SetForegroundWindow(screen->window_);
  // Focus goes to the password box when there is one, so typed keys land there.
  SetFocus(screen->box_ != nullptr ? screen->box_ : screen->window_);
  UpdateWindow(screen->window_);
  return screen;
}

LockScreen::~LockScreen() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (current == this) current = nullptr;
  // The procedure lives in this library, which its caller may unload next.
  UnregisterClass(kClassName, nullptr);
}

void LockScreen::Layout(bool withPassword) {
  Child(window_, u"STATIC", u"This device is locked.", SS_CENTER, 0, 0, 40, 240, 20);
  if (!withPassword) {
    Child(window_, u"BUTTON", u"Unlock", BS_PUSHBUTTON, kUnlockId, 70, 140, 100, 40);
    return;
  }
  Child(window_, u"STATIC", u"Enter the owner's password:", SS_CENTER, 0, 0, 66, 240, 16);
  box_ = Child(window_, u"EDIT", u"", WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, kBoxId, 30, 86, 180, 22);
  static constexpr const char16_t* kLabels[12] = {u"1", u"2", u"3", u"4",   u"5", u"6",
                                                  u"7", u"8", u"9", u"Del", u"0", u"Unlock"};
  for (int i = 0; i < 12; ++i) {
    // Positions 0 to 8 are digits 1 to 9, 9 is Del, 10 is digit 0 at kFirstDigit, and 11 is
    // Unlock. For example, i 4 gives id 205 at x 92, y 158.
    int id = kFirstDigit + 1 + i;
    if (i == 9) id = kDeleteId;
    if (i == 10) id = kFirstDigit;
    if (i == 11) id = kUnlockId;
    Child(window_, u"BUTTON", kLabels[i], BS_PUSHBUTTON, id, 30 + (i % 3) * 62, 118 + (i / 3) * 40, 56, 34);
  }
  status_ = Child(window_, u"STATIC", u"", SS_CENTER, kStatusId, 0, 282, 240, 16);
}

void LockScreen::Command(int id) {
  if (id == kUnlockId) return TryUnlock();
  if (box_ == nullptr) return;
  std::u16string text = TextOf(box_);
  // A digit id maps back to its character; for example, 207 adds '0' + 7. Other ids, and Del on an
  // empty box, leave the box as it is.
  if (id >= kFirstDigit && id <= kFirstDigit + 9) {
    text += static_cast<char16_t>(u'0' + (id - kFirstDigit));
  } else if (id == kDeleteId && !text.empty()) {
    text.pop_back();
  } else {
    return;
  }
  SetWindowText(box_, text.c_str());
  SetFocus(box_);
}

void LockScreen::TryUnlock() {
  if (box_ == nullptr) {
    unlocked_ = true;
    return;
  }
  std::u16string text = TextOf(box_);
  // A password cleared meanwhile (by the owner through the applet) leaves
  // nothing to check against; the lock then opens as without one.
  unlocked_ = !IsPasswordSet() || CheckPassword(text);
  // Overwrites the typed characters before text goes out of scope.
  text.assign(text.size(), u'\0');
  if (unlocked_) return;
  // After a failed try, the box is emptied and the status line explains why. unlocked_ stays
  // false, so RunUntilUnlocked keeps waiting.
  SetWindowText(box_, u"");
  SetWindowText(status_, u"Wrong password. Try again.");
  SetFocus(box_);
}

bool LockScreen::PreTranslate(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
  // Enter counts only when aimed at the lock window or its box; Enter in any other window passes
  // through.
  if (msg.hwnd != window_ && (box_ == nullptr || msg.hwnd != box_)) return false;
  TryUnlock();
  return true;
}

void LockScreen::RunUntilUnlocked() {
  RunModal([this] { return unlocked_; }, [this](const MSG& msg) { return PreTranslate(msg); });
}

LRESULT LockScreen::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only clicks from the current screen's own window are handled; every other message goes to
  // DefWindowProc.
  if (message == WM_COMMAND && current != nullptr && current->window_ == window && HIWORD(wParam) == BN_CLICKED) {
    current->Command(LOWORD(wParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace platform::password
