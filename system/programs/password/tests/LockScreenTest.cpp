// The lock screen on the standalone screen: full screen and topmost, opened
// by a tap on Unlock without a password, and by the password typed on its
// keypad or the keys with one; LockDevice of password.cpl returns once
// unlocked.
#include <filesystem>

#include "LockScreen.h"
#include "OwnerPassword.h"
#include "WindowTestKit.h"
#include "platform/Dialogs.h"
#include "platform/Modules.h"
#include "root/DeviceRoot.h"

namespace platform::password {
namespace {

using platform::testing::CreateRecorded;
using platform::testing::Pump;
using LockScreenTest = platform::testing::WindowTest;

// Taps the centre of the control in screen coordinates, then pumps the queue so the click has been
// handled before the test checks anything. A failed ASSERT returns only from this helper.
void TapControl(platform::StandaloneScreen& screen, HWND parent, int id) {
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(GetDlgItem(parent, id), &rect)) << "control " << id;
  screen.Tap(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  Pump();
}

TEST_F(LockScreenTest, WithoutAPasswordATapOnUnlockOpensIt) {
  // A topmost, visible strip over the top 240x26 pixels, with its messages recorded, so the test
  // can show that the lock screen covers it.
  HWND program = CreateRecorded(WS_EX_TOPMOST, WS_VISIBLE, 0, 0, 240, 26);
  auto lock = LockScreen::Create();
  ASSERT_TRUE(lock);
  Pump();
  RECT rect{};
  // The lock screen takes the whole 240x320 screen, the title-bar strip included.
  GetWindowRect(lock->Window(), &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 240);
  EXPECT_EQ(rect.bottom, 320);
  EXPECT_NE(static_cast<DWORD>(GetWindowLong(lock->Window(), GWL_EXSTYLE)) & WS_EX_TOPMOST, 0u);
  EXPECT_EQ(GetForegroundWindow(), lock->Window());
  // With no password set there is no entry box; Unlock alone opens the lock.
  EXPECT_EQ(GetDlgItem(lock->Window(), LockScreen::kBoxId), nullptr);
  // A tap on the topmost program's place hits the lock screen instead.
  Screen().Tap(POINT{100, 10});
  Pump();
  // The recorded program got no button press, so the tap went to the lock screen.
  EXPECT_TRUE(platform::testing::MessageLog::Instance().Of(program, {WM_LBUTTONDOWN}).empty());
  EXPECT_FALSE(lock->Unlocked());
  TapControl(Screen(), lock->Window(), LockScreen::kUnlockId);
  EXPECT_TRUE(lock->Unlocked());
}

TEST_F(LockScreenTest, ThePasswordOnTheKeypadOpensItAndAWrongOneDoesNot) {
  ASSERT_TRUE(SetPassword(u"2580"));
  auto lock = LockScreen::Create();
  ASSERT_TRUE(lock);
  Pump();
  HWND box = GetDlgItem(lock->Window(), LockScreen::kBoxId);
  ASSERT_NE(box, nullptr);
  auto type = [&](const std::vector<int>& ids) {
    for (int id : ids) TapControl(Screen(), lock->Window(), id);
  };
  const int d = LockScreen::kFirstDigit;
  // After 2, 5, 8 and 1, Delete removes the last digit and leaves "258", which is three
  // characters.
  type({d + 2, d + 5, d + 8, d + 1, LockScreen::kDeleteId});
  EXPECT_EQ(GetWindowTextLength(box), 3);
  // Adding 9 gives "2589", which is wrong; Unlock then empties the box and shows the message.
  type({d + 9, LockScreen::kUnlockId});
  EXPECT_FALSE(lock->Unlocked());
  EXPECT_EQ(GetWindowTextLength(box), 0);
  WCHAR status[64]{};
  GetWindowText(GetDlgItem(lock->Window(), LockScreen::kStatusId), status, 64);
  EXPECT_EQ(std::u16string(status), u"Wrong password. Try again.");
  type({d + 2, d + 5, d + 8, d + 0, LockScreen::kUnlockId});
  EXPECT_TRUE(lock->Unlocked());
}

TEST_F(LockScreenTest, ThePasswordTypedWithTheKeysAndEnterOpensIt) {
  ASSERT_TRUE(SetPassword(u"73"));
  auto lock = LockScreen::Create();
  ASSERT_TRUE(lock);
  Pump();
  Screen().PressKey('7');
  // The keys go into the message queue, and no loop runs here to take them.
  Screen().PressKey('3');
  Screen().PressKey(VK_RETURN);
  MSG msg{};
  // The queue is drained the way RunModal does it with a preTranslate hook: a message PreTranslate
  // takes is neither translated nor dispatched.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (lock->PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(lock->Unlocked());
}

TEST_F(LockScreenTest, LockDeviceReturnsOnceTheOwnerUnlocks) {
  // The built library is copied into the device root's Windows folder so that LoadLibrary can open
  // it by its device path.
  const auto windows = DeviceRoot::Current()->Path() / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(VOLTORA_PASSWORD_CPL, windows / "password.cpl");
  HMODULE module = LoadLibrary(u"\\Windows\\password.cpl");
  ASSERT_NE(module, nullptr);
  using LockCall = BOOL (*)();
  auto lockDevice = reinterpret_cast<LockCall>(GetProcAddress(module, "LockDevice"));
  ASSERT_NE(lockDevice, nullptr);
  // The helper's message comes first in LockDevice's own loop, once the
  // lock screen is up: it taps Unlock.
  bool tapped = false;
  // A zero-sized helper window. On WM_USER it finds the lock screen by class and taps its Unlock
  // button, and it records whether that window was found.
  HWND helper =
      CreateRecorded(0, 0, 0, 0, 0, 0, nullptr, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        HWND lock = FindWindow(LockScreen::kClassName, nullptr);
        RECT rect{};
        GetWindowRect(GetDlgItem(lock, LockScreen::kUnlockId), &rect);
        Screen().Tap(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        tapped = lock != nullptr;
        return 0;
      });
  // LockDevice blocks until unlock, so the tap can only come from a message already queued for its
  // loop.
  PostMessage(helper, WM_USER, 0, 0);
  EXPECT_TRUE(lockDevice());
  EXPECT_TRUE(tapped);
  // Once LockDevice has returned, no lock-screen window is left, so the library can be freed.
  EXPECT_EQ(FindWindow(LockScreen::kClassName, nullptr), nullptr);
  FreeLibrary(module);
}

}  // namespace
}  // namespace platform::password
