// Pen and keys routed to the right window; focus, activation and capture;
// beeps and the busy cursor.
#include "WindowTestKit.h"
#include "platform/Gdi.h"
#include "window/WindowId.h"

namespace platform::testing {
namespace {

using InputTest = WindowTest;

// Scans the whole log and keeps overwriting the match, so the result is the latest message of that
// kind to that window, or nullopt when there is none.
std::optional<Received> Last(const std::vector<Received>& all, HWND window, UINT message) {
  std::optional<Received> found;
  for (const Received& received : all) {
    if (received.window == window && received.message == message) found = received;
  }
  return found;
}

TEST_F(InputTest, TapGoesToTheDeepestChildInItsClientCoordinates) {
  // Arguments run exStyle, style, x, y, width, height, then optional parent and handler; the top
  // window has no border, so its client origin is its window origin.
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
  // WS_BORDER adds one pixel on each side, which is why the tap below adds 1 between the panel's
  // origin and the button's.
  HWND panel = CreateRecorded(0, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 200, top);
  HWND button = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 20, 30, 50, 20, panel);
  Pump();
  // Pumping first lets creation and activation messages arrive, so clearing the log leaves only
  // the pen's messages.
  Log().Clear();
  // Screen point x = 10 + 1 + 20 + 5 = 36 and y = 26 + 10 + 1 + 30 + 7 = 74, which the button
  // should see as client point (5, 7).
  Screen().PenDown(POINT{10 + 1 + 20 + 5, 26 + 10 + 1 + 30 + 7});
  Screen().PenMove(POINT{10 + 1 + 20 + 6, 26 + 10 + 1 + 30 + 8});
  Screen().PenUp(POINT{10 + 1 + 20 + 6, 26 + 10 + 1 + 30 + 8});
  Pump();
  EXPECT_EQ(MessageNames(Log().Of(button, {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP})),
            (std::vector<std::string>{"WM_LBUTTONDOWN", "WM_MOUSEMOVE", "WM_LBUTTONUP"}));
  const auto all = Log().All();
  const std::optional<Received> down = Last(all, button, WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), 7);
  // MK_LBUTTON is set while the pen is down and cleared in the release's wParam.
  EXPECT_EQ(down->wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
  const std::optional<Received> up = Last(all, button, WM_LBUTTONUP);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->wParam & MK_LBUTTON, 0u);
  // The panel contains the point too, but only the deepest window under it gets the press.
  EXPECT_TRUE(Log().Of(panel, {WM_LBUTTONDOWN}).empty());
}

TEST_F(InputTest, DisabledChildLetsThePenFallToItsParentAndADisabledWindowTakesNothing) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND disabled = CreateRecorded(0, WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 50, 50, top);
  Pump();
  Log().Clear();
  // The point (10,10) lies inside the disabled child, yet the press goes to its enabled parent.
  Screen().Tap(POINT{10, 10});
  Pump();
  EXPECT_EQ(Log().Of(top, {WM_LBUTTONDOWN}).size(), 1u);
  EXPECT_TRUE(Log().Of(disabled, {WM_LBUTTONDOWN}).empty());
  EnableWindow(top, FALSE);
  Log().Clear();
  // Once the top window itself is disabled, a tap inside it reaches neither it nor anything else.
  Screen().Tap(POINT{100, 100});
  Pump();
  EXPECT_TRUE(Log().Of(top, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

TEST_F(InputTest, CaptureTakesThePenWhereverItGoes) {
  HWND left = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  HWND right = CreateRecorded(0, WS_VISIBLE, 120, 0, 100, 100);
  Pump();
  // SetCapture returns the previous holder, none here; the screen-wide holder is updated too.
  ASSERT_EQ(SetCapture(left), nullptr);
  EXPECT_EQ(GetCapture(), left);
  EXPECT_EQ(Screen().CaptureHolder(), ToId(left));
  Log().Clear();
  // (150,50) lies inside the right window (x 120..220), yet capture sends the stroke to the left
  // one, whose client coordinates equal screen coordinates here.
  Screen().PenDown(POINT{150, 50});
  Screen().PenUp(POINT{150, 50});
  Pump();
  EXPECT_EQ(Log().Of(left, {WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 2u);
  EXPECT_TRUE(Log().Of(right, {WM_LBUTTONDOWN}).empty());
  EXPECT_EQ(GET_X_LPARAM(Last(Log().All(), left, WM_LBUTTONDOWN).value().lParam), 150);
  // Capture does not move the foreground to the window under the pen.
  EXPECT_EQ(GetForegroundWindow(), right);
  ASSERT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // Releasing tells the old holder exactly once with WM_CAPTURECHANGED; after that the same tap
  // reaches the window under it.
  EXPECT_EQ(Log().Of(left, {WM_CAPTURECHANGED}).size(), 1u);
  Screen().Tap(POINT{150, 50});
  Pump();
  EXPECT_EQ(Log().Of(right, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(InputTest, CaptureWithinAPressStaysInTheProcessAndCaptureKeptAfterItIsTold) {
  // A button's way: capture on the press, released with the release.
  HWND button = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                 if (message == WM_LBUTTONDOWN) SetCapture(window);
                                 if (message == WM_LBUTTONUP) ReleaseCapture();
                                 return std::nullopt;
                               });
  // A tracker's way: capture on the press, kept after it.
  HWND keeper = CreateRecorded(0, WS_VISIBLE, 120, 0, 100, 100, nullptr,
                               [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                 if (message == WM_LBUTTONDOWN) SetCapture(window);
                                 return std::nullopt;
                               });
  Pump();
  // Baseline for the count of capture changes reported to the screen, taken after creation.
  const std::size_t before = Screen().CaptureChanges();
  // Taps apart from each other, so none makes a double tap.
  for (LONG x : {10, 30, 50}) {
    // Each tap gives the button a press and a release, six messages over the three taps.
    Screen().Tap(POINT{x, 50});
    Pump();
  }
  // A slow press whose release lands elsewhere still reaches the button.
  Screen().PenDown(POINT{70, 50});
  Pump();
  EXPECT_EQ(GetCapture(), button);
  // Capture taken inside a press is held by this process only; the screen's holder stays empty.
  EXPECT_EQ(Screen().CaptureHolder(), kNoWindow);
  Screen().PenMove(POINT{150, 50});
  Screen().PenUp(POINT{150, 50});
  Pump();
  // Six from the taps plus the slow press and its release, which lands over the keeper at (150,50)
  // but follows the button's capture, giving 8.
  EXPECT_EQ(Log().Of(button, {WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 8u);
  EXPECT_TRUE(Log().Of(keeper, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // Capture taken and released within a press is never reported, so the count has not moved.
  EXPECT_EQ(Screen().CaptureChanges(), before);

  Screen().Tap(POINT{150, 50});
  Pump();
  // The keeper never releases, so its capture outlives the press and is reported once to the
  // screen.
  EXPECT_EQ(GetCapture(), keeper);
  EXPECT_EQ(Screen().CaptureHolder(), ToId(keeper));
  EXPECT_EQ(Screen().CaptureChanges(), before + 1);
  // Outside a press a change is told at once.
  ASSERT_TRUE(ReleaseCapture());
  EXPECT_EQ(Screen().CaptureHolder(), kNoWindow);
  EXPECT_EQ(Screen().CaptureChanges(), before + 2);
}

TEST_F(InputTest, NegativeCoordinatesSurviveTheParameter) {
  HWND left = CreateRecorded(0, WS_VISIBLE, 100, 100, 100, 100);
  Pump();
  SetCapture(left);
  Log().Clear();
  // The point lies above and left of the window at (100,100), so its client coordinates are 10 -
  // 100 = -90 and 20 - 100 = -80.
  Screen().PenDown(POINT{10, 20});
  Pump();
  const std::optional<Received> down = Last(Log().All(), left, WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  // GET_X_LPARAM sign-extends the low word, so -90 comes back intact where LOWORD would yield an
  // unsigned value.
  EXPECT_EQ(GET_X_LPARAM(down->lParam), -90);
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), -80);
  // Finishing the stroke and dropping capture leaves no pen or capture state held at the end of
  // the test.
  Screen().PenUp(POINT{10, 20});
  ReleaseCapture();
  Pump();
}

TEST_F(InputTest, TappingABackWindowActivatesItBeforeThePenArrives) {
  HWND back = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  HWND front = CreateRecorded(0, WS_VISIBLE, 50, 50, 100, 100);
  Pump();
  ASSERT_EQ(GetForegroundWindow(), front);
  Log().Clear();
  // (10,10) lies only in the back window; the front one covers x and y 50..150.
  Screen().Tap(POINT{10, 10});
  Pump();
  // The old window is deactivated before the new one is activated, and the press arrives only
  // after activation.
  EXPECT_EQ(Log().Trace({{back, "back"}, {front, "front"}}, {WM_ACTIVATE, WM_LBUTTONDOWN}),
            (std::vector<std::string>{"front:WM_ACTIVATE", "back:WM_ACTIVATE", "back:WM_LBUTTONDOWN"}));
  const std::optional<Received> activate = Last(Log().All(), back, WM_ACTIVATE);
  ASSERT_TRUE(activate);
  // The activation names the tap as its cause, and lParam carries the window that was active
  // before.
  EXPECT_EQ(LOWORD(activate->wParam), WA_CLICKACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(activate->lParam), front);
  EXPECT_EQ(GetForegroundWindow(), back);
  // (60,60) lies in both windows; after activation the back window is in front and is hit.
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), back);
}

TEST_F(InputTest, CaptionButtonsSendOkOrClose) {
  HWND dialog = CreateRecorded(WS_EX_CAPTIONOKBTN, WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 40, 200, 150);
  Pump();
  Log().Clear();
  // The button is the caption's last square: 24 pixels at 96 dpi.
  Screen().Tap(POINT{20 + 200 - 1 - 12, 40 + 1 + 12});
  Pump();
  EXPECT_EQ(MessageNames(Log().Of(dialog, {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_COMMAND})),
            (std::vector<std::string>{"WM_NCLBUTTONDOWN", "WM_NCLBUTTONUP", "WM_COMMAND"}));
  // The OK button reports itself as WM_COMMAND with IDOK in wParam.
  EXPECT_EQ(Last(Log().All(), dialog, WM_COMMAND).value().wParam, static_cast<WPARAM>(IDOK));
  // A tap on the caption's text does nothing; the close button closes.
  HWND closable = CreateRecorded(0, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 40, 200, 150);
  Pump();
  // (60,50) is on the caption away from its right-hand buttons.
  Screen().Tap(POINT{60, 50});
  Pump();
  EXPECT_TRUE(IsWindow(closable));
  Screen().Tap(POINT{20 + 200 - 1 - 12, 40 + 1 + 12});
  Pump();
  EXPECT_FALSE(IsWindow(closable));
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndTranslateIntoCharacters) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND edit = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top);
  Pump();
  // SetFocus returns the old focus, the top window, which held it as the active window.
  ASSERT_EQ(SetFocus(edit), top);
  Log().Clear();
  Screen().PressKey('A');
  Screen().KeyDown(VK_SHIFT);
  Screen().PressKey('B');
  Screen().KeyUp(VK_SHIFT);
  Screen().PressKey('1');
  Screen().PressKey(VK_LEFT);
  Pump();
  std::vector<WPARAM> characters;
  for (const Received& received : Log().All()) {
    if (received.window == edit && received.message == WM_CHAR) characters.push_back(received.wParam);
  }
  // 'A' without Shift gives lowercase 'a'; with Shift held 'B' gives 'B'; the arrow key gives no
  // character.
  EXPECT_EQ(characters, (std::vector<WPARAM>{u'a', u'B', u'1'}));
  // The five key-downs are A, Shift, B, 1 and the left arrow; Shift's release gives only a key-up.
  EXPECT_EQ(Log().Of(edit, {WM_KEYDOWN}).size(), 5u);
  // The focus child takes the keys, and its parent sees none of them.
  EXPECT_TRUE(Log().Of(top, {WM_KEYDOWN, WM_CHAR}).empty());
  // Without a focus the active window takes the keys.
  SetFocus(nullptr);
  Log().Clear();
  Screen().PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(MessageNames(Log().Of(top, {WM_KEYDOWN, WM_CHAR, WM_KEYUP})),
            (std::vector<std::string>{"WM_KEYDOWN", "WM_CHAR", "WM_KEYUP"}));
}

TEST_F(InputTest, KeyStateFollowsRetrievalAndAsyncStateFollowsTheKeys) {
  CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  keybd_event(VK_SHIFT, 0, 0, 0);
  // The async state changes as soon as the key event is made, while GetKeyState changes only once
  // the key message has been retrieved by pumping.
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  Pump();
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  // Bit 0 of GetKeyState is the toggle state; each press and release of Caps Lock flips it, so two
  // rounds bring it back.
  const SHORT before = GetKeyState(VK_CAPITAL) & 1;
  keybd_event(VK_CAPITAL, 0, 0, 0);
  keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before);
  keybd_event(VK_CAPITAL, 0, 0, 0);
  keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);
  // Codes outside 0..255 report no state.
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(300), 0);
}

TEST_F(InputTest, FocusMovesWithKillFocusThenSetFocus) {
  HWND top = CreateRecorded(0, WS_VISIBLE, 0, 0, 200, 200);
  HWND first = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top);
  HWND second = CreateRecorded(0, WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, top);
  SetFocus(first);
  Log().Clear();
  // WM_KILLFOCUS carries the window gaining focus in wParam and WM_SETFOCUS the window losing it.
  EXPECT_EQ(SetFocus(second), first);
  EXPECT_EQ(Log().Trace({{first, "first"}, {second, "second"}}, {WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<std::string>{"first:WM_KILLFOCUS", "second:WM_SETFOCUS"}));
  EXPECT_EQ(reinterpret_cast<HWND>(Last(Log().All(), first, WM_KILLFOCUS).value().wParam), second);
  EXPECT_EQ(reinterpret_cast<HWND>(Last(Log().All(), second, WM_SETFOCUS).value().wParam), first);
  // Disabling or destroying the focus window takes the focus away.
  EnableWindow(second, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  SetFocus(first);
  DestroyWindow(first);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, FocusOnAnotherThreadsWindowIsRefused) {
  UiThread ui;
  HWND theirs = nullptr;
  // The window is made on the other UI thread, so it belongs to that thread's queue.
  ui.Run([&] { theirs = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10); });
  EXPECT_EQ(SetFocus(theirs), nullptr);
  // Focus on another thread's window fails with ERROR_ACCESS_DENIED and leaves this thread's focus
  // empty; capture is refused as well.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetCapture(theirs), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

// The focus moves when the newly active window takes it, in its
// WM_ACTIVATE (here through DefWindowProc).
TEST_F(InputTest, ActivationDeactivatesTheOldWindowFirst) {
  HWND a = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  HWND b = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  Log().Clear();
  // SetActiveWindow returns the window that was active, b, the later of the two.
  EXPECT_EQ(SetActiveWindow(a), b);
  EXPECT_EQ(Log().Trace({{a, "a"}, {b, "b"}}, {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
            (std::vector<std::string>{"b:WM_ACTIVATE", "a:WM_ACTIVATE", "b:WM_KILLFOCUS", "a:WM_SETFOCUS"}));
  // The old window's WM_ACTIVATE carries WA_INACTIVE in its low word.
  EXPECT_EQ(LOWORD(Last(Log().All(), b, WM_ACTIVATE).value().wParam), WA_INACTIVE);
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(InputTest, ClosingAPopupHandsActivationBackToItsOwner) {
  HWND owner = CreateRecorded(0, WS_VISIBLE, 0, 0, 240, 320);
  HWND other = CreateRecorded(0, WS_VISIBLE, 0, 0, 240, 320);
  // Passing owner as the parent of a WS_POPUP makes it the popup's owner, and the new popup
  // becomes foreground.
  HWND popup = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 20, 20, 100, 100, owner);
  ASSERT_EQ(GetForegroundWindow(), popup);
  // Destroying the popup hands foreground to its owner rather than to other.
  DestroyWindow(popup);
  EXPECT_EQ(GetForegroundWindow(), owner);
  EXPECT_EQ(GetActiveWindow(), owner);
  // Hiding the owner moves the foreground on to the remaining visible window.
  ShowWindow(owner, SW_HIDE);
  EXPECT_EQ(GetForegroundWindow(), other);
}

TEST_F(InputTest, ForegroundWithTheLowBitBringsOwnedPopupsAlong) {
  HWND owner = CreateRecorded(0, WS_VISIBLE, 0, 0, 240, 320);
  HWND popup = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 20, 20, 100, 100, owner);
  HWND other = CreateRecorded(0, WS_VISIBLE, 0, 0, 240, 320);
  ASSERT_EQ(GetForegroundWindow(), other);
  // A plain handle brings only the owner to the front, leaving its popup behind it.
  ASSERT_TRUE(SetForegroundWindow(owner));
  EXPECT_EQ(Screen().TopLevelOrder().front(), ToId(owner));
  ASSERT_TRUE(SetForegroundWindow(other));
  // The same handle with bit 0 set asks for the owner together with its owned popups.
  const HWND withPopups = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(owner) | 1);
  ASSERT_TRUE(SetForegroundWindow(withPopups));
  // The popup goes in front of its owner, and the popup becomes the foreground window.
  EXPECT_EQ(Screen().TopLevelOrder(), (std::vector<WindowId>{ToId(popup), ToId(owner), ToId(other)}));
  EXPECT_EQ(GetForegroundWindow(), popup);
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), popup);
}

TEST_F(InputTest, ForegroundMovesOnWhenItsThreadEnds) {
  HWND mine = CreateRecorded(0, WS_VISIBLE, 0, 0, 240, 320);
  auto ui = std::make_unique<UiThread>();
  HWND theirs = nullptr;
  ui->Run([&] { theirs = CreateRecorded(0, WS_VISIBLE, 0, 0, 240, 320); });
  ASSERT_EQ(GetForegroundWindow(), theirs);
  // Ending the thread takes its window with it, and the foreground falls back to this thread's
  // window at once.
  ui->Stop();
  EXPECT_EQ(GetForegroundWindow(), mine);
  // This thread's active window is checked only after pumping its queue.
  Pump();
  EXPECT_EQ(GetActiveWindow(), mine);
}

TEST_F(InputTest, RotatingTheScreenTellsEveryWindow) {
  HWND mine = CreateRecorded(0, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  UiThread ui;
  HWND theirs = nullptr;
  // Hidden and on another thread, yet the rotation still has to reach it.
  ui.Run([&] { theirs = CreateRecorded(0, 0, 0, 0, 10, 10); });
  Screen().Rotate();
  // An empty task on the other thread, run after the rotation, before the log is read.
  ui.Run([] {});
  Pump();
  for (HWND window : {mine, theirs}) {
    const auto all = Log().All();
    const auto it = std::find_if(
        all.begin(), all.end(), [&](const Received& r) { return r.window == window && r.message == WM_SETTINGCHANGE; });
    ASSERT_NE(it, all.end());
    // Each window gets WM_SETTINGCHANGE with SETTINGCHANGE_RESET in wParam.
    EXPECT_EQ(it->wParam, static_cast<WPARAM>(SETTINGCHANGE_RESET));
  }
  // The screen width becomes 320 after the rotation, the former height, as the desktop test's 240
  // by 320 rect shows.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  // A window of default size now fills the rotated screen, 320 wide and 240 high.
  HWND rotated = CreateRecorded(0, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(rotated, &rect));
  EXPECT_EQ(rect.right, 320);
  EXPECT_EQ(rect.bottom, 240);
}

TEST_F(InputTest, BeepsAreRecordedAndTheBusyCursorShows) {
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_TRUE(MessageBeep(MB_OK));
  // Each MessageBeep type is recorded in call order.
  EXPECT_EQ(Screen().Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION, MB_OK}));
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  // SetCursor returns the cursor it replaces; Busy is true only while the wait cursor is the
  // current one.
  const HCURSOR previous = SetCursor(wait);
  EXPECT_TRUE(Screen().Busy());
  EXPECT_EQ(SetCursor(previous), wait);
  EXPECT_FALSE(Screen().Busy());
  // Setting the arrow after the wait cursor clears Busy as restoring the previous cursor does.
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_FALSE(Screen().Busy());
  // A resource id the screen does not provide yields a null cursor.
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

}  // namespace
}  // namespace platform::testing
