// The title bar on the standalone screen: its rectangle, its taps and what
// the OK button does to the foreground window.
#include <gtest/gtest.h>

#include "WindowTestKit.h"
#include "platform/Clock.h"
#include "platform/ShellHelpers.h"
#include "shell/Shell.h"

namespace platform::shell {
namespace {

using platform::testing::WindowTest;

// The bar spans the whole screen width and its height scales with the dpi: at 192 dpi the 26
// pixels become 26 * 192 / 96 = 52, as the third case expects.
TEST(TitleBarRectTest, FullWidthAndTwentySixPixelsPerNinetySixDpi) {
  struct Case {
    int width, dpi;
    RECT expected;
  };
  const Case cases[] = {{240, 96, {0, 0, 240, 26}}, {320, 96, {0, 0, 320, 26}}, {480, 192, {0, 0, 480, 52}}};
  for (const Case& c : cases) {
    const RECT rect = TitleBar::BarRect(c.width, c.dpi);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
  }
}

// Each test gets its own Shell on top of the base fixture's screen. TearDown releases the shell
// before the base teardown runs, the reverse of the SetUp order.
class TitleBarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    shell_ = Shell::Create();
    ASSERT_NE(shell_, nullptr);
  }
  void TearDown() override {
    shell_.reset();
    WindowTest::TearDown();
  }
  // Sends the release straight to the bar's window rather than tapping the screen. The lParam
  // packs y = 13, the middle of the 26-pixel bar, into the high word and x into the low word; for
  // x = 220 that is 0x000D00DC. Pump then runs whatever the tap posted.
  void TapBar(int x) {
    const LPARAM at = static_cast<LPARAM>((13 << 16) | x);
    SendMessage(shell_->Bar().Window(), WM_LBUTTONUP, 0, at);
    platform::testing::Pump();
  }
  std::unique_ptr<Shell> shell_;
};

// The device suite finds the bar by exactly this rectangle, and the Today screen fills the rest of
// the 320-pixel-high screen below it.
TEST_F(TitleBarTest, TheBarIsFoundByItsRectangle) {
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(shell_->Bar().Window(), &rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 240);
  EXPECT_EQ(rect.bottom, 26);
  RECT today{};
  ASSERT_TRUE(GetWindowRect(shell_->Today().Window(), &today));
  EXPECT_EQ(today.top, 26);
  EXPECT_EQ(today.bottom, 320);
}

TEST_F(TitleBarTest, ShowsTheForegroundTitleAndTheLocalTime) {
  HWND program = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Notes");
  SetForegroundWindow(program);
  platform::testing::Pump();
  EXPECT_EQ(shell_->Bar().Title(), u"Notes");
  EXPECT_FALSE(shell_->Bar().Time().empty());
  const std::u16string before = shell_->Bar().Time();
  // A full minute of 60,000 ms always crosses a minute boundary, so the shown time must differ
  // whatever second the test starts at.
  Clock().Advance(60'000);
  platform::testing::Pump();
  EXPECT_NE(shell_->Bar().Time(), before);
}

TEST_F(TitleBarTest, ATimeSetByAProgramIsShownAtOnce) {
  const std::u16string before = shell_->Bar().Time();
  SYSTEMTIME set{};
  GetLocalTime(&set);
  // Five hours on, wrapping past midnight (21 becomes 2), so the hour always changes.
  set.wHour = static_cast<WORD>((set.wHour + 5) % 24);
  ASSERT_TRUE(SetLocalTime(&set));
  platform::testing::Pump();  // WM_TIMECHANGE; no tick of the clock has passed
  EXPECT_NE(shell_->Bar().Time(), before);
}

// No clock moves in these: the bar hears of each change as it happens.
TEST_F(TitleBarTest, FollowsTheForegroundWindowAndItsTitleWithoutWaiting) {
  HWND notes = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Notes");
  HWND tasks = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Tasks");
  SetForegroundWindow(notes);
  platform::testing::Pump();
  EXPECT_EQ(shell_->Bar().Title(), u"Notes");

  // Renaming the window in front reaches the bar on the next pump, with no timer involved.
  ASSERT_TRUE(SetWindowText(notes, u"Notes - Shopping"));
  platform::testing::Pump();
  EXPECT_EQ(shell_->Bar().Title(), u"Notes - Shopping");

  // A window behind changes its title: the bar keeps the one in front.
  ASSERT_TRUE(SetWindowText(tasks, u"Tasks (3)"));
  platform::testing::Pump();
  EXPECT_EQ(shell_->Bar().Title(), u"Notes - Shopping");

  SetForegroundWindow(tasks);
  platform::testing::Pump();
  EXPECT_EQ(shell_->Bar().Title(), u"Tasks (3)");

  DestroyWindow(tasks);
  platform::testing::Pump();
  // The test checks only that the title of the destroyed window is gone, not which title takes its
  // place.
  EXPECT_NE(shell_->Bar().Title(), u"Tasks (3)");
}

TEST(TitleBarClockTest, TheClockWakesAtTheNextMinuteBoundary) {
  struct Case {
    WORD second, milliseconds;
    UINT expected;
  };
  // The wait is 60,000 minus the milliseconds already past in the minute: at 59 s 999 ms that is 1
  // ms, and exactly on the minute it is a full 60,000, never 0.
  const Case cases[] = {{0, 0, 60'000}, {0, 1, 59'999}, {30, 0, 30'000}, {59, 999, 1}, {59, 0, 1'000}};
  for (const Case& c : cases) EXPECT_EQ(TitleBar::MsToNextMinute(c.second, c.milliseconds), c.expected);
}

TEST_F(TitleBarTest, TheTimeTurnsOverExactlyAtTheMinute) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const UINT untilMinute = TitleBar::MsToNextMinute(now.wSecond, now.wMilliseconds);
  const std::u16string before = shell_->Bar().Time();
  // One millisecond short of the boundary the text stays; the last millisecond turns it. Repeating
  // this with 59,999 and 1 shows the timer is armed again for the whole next minute.
  Clock().Advance(untilMinute - 1);
  platform::testing::Pump();
  EXPECT_EQ(shell_->Bar().Time(), before);
  Clock().Advance(1);
  platform::testing::Pump();
  EXPECT_NE(shell_->Bar().Time(), before);
  // And once more a full minute later.
  const std::u16string second = shell_->Bar().Time();
  Clock().Advance(59'999);
  platform::testing::Pump();
  EXPECT_EQ(shell_->Bar().Time(), second);
  Clock().Advance(1);
  platform::testing::Pump();
  EXPECT_NE(shell_->Bar().Time(), second);
}

// The clock's turn invalidates the time alone; the title and the buttons
// are not painted again.
TEST_F(TitleBarTest, ANewMinuteRepaintsTheTimeAlone) {
  HWND program = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Notes");
  SetForegroundWindow(program);
  platform::testing::Pump();
  HWND bar = shell_->Bar().Window();
  RECT update{};
  ASSERT_FALSE(GetUpdateRect(bar, &update, FALSE));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  Clock().Advance(TitleBar::MsToNextMinute(now.wSecond, now.wMilliseconds));
  MSG msg{};
  // Only the timer message is taken and dispatched, so the invalidated area can be read before a
  // WM_PAINT validates it.
  ASSERT_TRUE(PeekMessage(&msg, bar, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessage(&msg);
  ASSERT_TRUE(GetUpdateRect(bar, &update, FALSE));
  // Together these bounds place the repainted time between x = 121 and 214 (240 - 26), leaving the
  // title area and the 26-pixel OK button at the right edge out.
  EXPECT_GT(update.left, 120) << "the title's part of the bar stays";
  EXPECT_EQ(update.right, 240 - 26) << "the OK button stays";
  platform::testing::Pump();
  EXPECT_FALSE(GetUpdateRect(bar, &update, FALSE));

  // A new title repaints the whole bar.
  ASSERT_TRUE(SetWindowText(program, u"Notes - Shopping"));
  // The first message queued after the rename is dispatched on its own, and it must invalidate the
  // bar from x = 0 to 240.
  ASSERT_TRUE(PeekMessage(&msg, bar, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  ASSERT_TRUE(GetUpdateRect(bar, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, 240);
}

TEST_F(TitleBarTest, OkTapMinimizesAProgramThatDidNotAskForOk) {
  HWND program = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294);
  SetForegroundWindow(program);
  // x = 220 lies inside the OK button's pixels 214 to 240. Without the flag the program is only
  // sent behind the Today screen: it stays alive and gets no command.
  TapBar(240 - 20);
  EXPECT_EQ(GetForegroundWindow(), shell_->Today().Window());
  EXPECT_TRUE(IsWindow(program));
  EXPECT_TRUE(Log().Of(program, {WM_COMMAND}).empty());
}

TEST_F(TitleBarTest, OkTapClosesAProgramThatAskedForOk) {
  // With kAsksForOkButton the same tap must instead deliver WM_COMMAND with IDOK to the program,
  // looked up in the whole message log.
  HWND program = platform::testing::CreateRecorded(kAsksForOkButton, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294);
  SetForegroundWindow(program);
  TapBar(240 - 20);
  const auto commands = Log().All();
  bool gotOk = false;
  for (const auto& received : commands) {
    if (received.window == program && received.message == WM_COMMAND && LOWORD(received.wParam) == IDOK) gotOk = true;
  }
  EXPECT_TRUE(gotOk);
}

TEST_F(TitleBarTest, TapsOutsideTheButtonsDoNothing) {
  HWND program = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294);
  SetForegroundWindow(program);
  // x = 120 is in the title area, which has no button, so the foreground stays as it was.
  TapBar(120);
  EXPECT_EQ(GetForegroundWindow(), program);
}

// SHFullScreen reaches the shell's bar: the program in front hides the bar
// or the Start button, and the bar comes back as soon as another window is
// in front or when the program shows it again.
TEST_F(TitleBarTest, FullScreenWishesOfTheProgramInFrontHideTheBarAndTheStartButton) {
  HWND bar = shell_->Bar().Window();
  HWND program = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
  HWND other = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294);
  SetForegroundWindow(program);
  // The wish belongs to the program's window: the bar hides while that window is in front, shows
  // while another is, and hides again on its return.
  ASSERT_TRUE(SHFullScreen(program, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON));
  platform::testing::Pump();
  EXPECT_FALSE(IsWindowVisible(bar));

  SetForegroundWindow(other);
  platform::testing::Pump();
  EXPECT_TRUE(IsWindowVisible(bar));

  SetForegroundWindow(program);
  platform::testing::Pump();
  EXPECT_FALSE(IsWindowVisible(bar));
  // Showing the taskbar and hiding the Start icon in one call gives a visible bar without the
  // Start button.
  ASSERT_TRUE(SHFullScreen(program, SHFS_SHOWTASKBAR | SHFS_HIDESTARTICON));
  platform::testing::Pump();
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_FALSE(shell_->Bar().StartIconShown());

  // A window that is gone leaves no wish behind.
  ASSERT_TRUE(SHFullScreen(program, SHFS_HIDETASKBAR));
  platform::testing::Pump();
  EXPECT_FALSE(IsWindowVisible(bar));
  // Once the window is destroyed its wishes are dropped, so both the bar and the Start icon come
  // back.
  DestroyWindow(program);
  SetForegroundWindow(other);
  platform::testing::Pump();
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(shell_->Bar().StartIconShown());
}

}  // namespace
}  // namespace platform::shell
