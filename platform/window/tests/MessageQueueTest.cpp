// One thread's queue: order, filters, quit, priorities and dispatch.
#include "WindowTestKit.h"
#include "window/WindowId.h"

namespace platform::testing {
namespace {

using QueueTest = WindowTest;

// The filter that takes only messages posted to the thread itself.
HWND MessageFilterThreadOnly() { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)); }

// Removes and dispatches matching messages until PeekMessage finds none, returning their ids in
// the order taken; the defaults, a null window with range 0..0, match everything.
std::vector<UINT> Drain(HWND window = nullptr, UINT first = 0, UINT last = 0) {
  std::vector<UINT> taken;
  MSG msg;
  while (PeekMessage(&msg, window, first, last, PM_REMOVE)) {
    taken.push_back(msg.message);
    DispatchMessage(&msg);
  }
  return taken;
}

TEST_F(QueueTest, PostedMessagesArriveInOrderAndPeekCanLeaveThem) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  for (UINT i = 0; i < 3; ++i) ASSERT_TRUE(PostMessage(window, WM_USER + i, i, 10 + i));
  MSG msg;
  // PM_NOREMOVE copies the first message but leaves it queued, so the Drain below still takes all
  // three.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2}));
  // Dispatching delivers each message to the window's handler in the same order.
  EXPECT_EQ(Log().Of(window, {WM_USER, WM_USER + 1, WM_USER + 2}),
            (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2}));
}

TEST_F(QueueTest, FiltersTakeMessagesOfAWindowAndItsChildrenOrOfARange) {
  HWND top = CreateRecorded(0, 0, 0, 0, 10, 10);
  HWND child = CreateRecorded(0, WS_CHILD, 0, 0, 5, 5, top);
  HWND other = CreateRecorded(0, 0, 0, 0, 10, 10);
  PostMessage(other, WM_USER + 1, 0, 0);
  PostMessage(child, WM_USER + 2, 0, 0);
  PostMessage(top, WM_USER + 3, 0, 0);
  // This thread's id, taken from the window it owns, so the message has no window and only the
  // thread filter below takes it.
  PostThreadMessage(GetWindowThreadProcessId(top, nullptr), WM_USER + 4, 0, 0);
  // A window filter takes the window and its child but leaves the other window's message and the
  // thread message queued.
  EXPECT_EQ(Drain(top), (std::vector<UINT>{WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(Drain(MessageFilterThreadOnly()), (std::vector<UINT>{WM_USER + 4}));
  PostMessage(other, WM_USER + 9, 0, 0);
  PostMessage(other, WM_USER + 5, 0, 0);
  // A range of one message takes WM_USER+5 alone even though +1 and +9 were posted before it.
  EXPECT_EQ(Drain(nullptr, WM_USER + 5, WM_USER + 5), (std::vector<UINT>{WM_USER + 5}));
  // What is left comes out in post order.
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 9}));
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  // Posted before WM_USER, yet the quit is held back until the posted message has been taken.
  PostQuitMessage(3);
  PostMessage(window, WM_USER, 0, 0);
  MSG msg;
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // GetMessage returns 0 for WM_QUIT and carries the exit code in wParam; after it nothing is left
  // queued.
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PostedThenInputThenPaint) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  Drain();
  // Invalidated first, pen pressed second, message posted last; the queue still yields posted,
  // then input, then paint.
  InvalidateRect(window, nullptr, FALSE);
  Screen().PenDown(POINT{10, 10});
  PostMessage(window, WM_USER, 0, 0);
  std::vector<UINT> taken = Drain();
  EXPECT_EQ(MessageNames(taken), (std::vector<std::string>{"WM_USER+0", "WM_LBUTTONDOWN", "WM_PAINT"}));
  // Releasing the pen and draining again ends the stroke inside the test.
  Screen().PenUp(POINT{10, 10});
  Drain();
}

TEST_F(QueueTest, PaintKeepsComingUntilTheWindowIsValidated) {
  int paints = 0;
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                 // The first two WM_PAINTs are answered with 0 without validating,
                                 // so paint keeps being generated; the third falls to default
                                 // handling, which validates the window.
                                 if (message == WM_PAINT && ++paints < 3) return 0;
                                 return std::nullopt;
                               });
  Drain();
  // Paints from creation are drained above and not counted.
  paints = 0;
  InvalidateRect(window, nullptr, TRUE);
  Drain();
  EXPECT_EQ(paints, 3);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

TEST_F(QueueTest, InvalidRegionsGrowAndShrink) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  Drain();
  RECT a{10, 10, 20, 20};
  RECT b{50, 60, 70, 80};
  InvalidateRect(window, &a, FALSE);
  InvalidateRect(window, &b, FALSE);
  RECT update;
  // The update rect is the bounding box of both rects: left 10, top 10, right 70, bottom 80.
  ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 10);
  EXPECT_EQ(update.right, 70);
  EXPECT_EQ(update.bottom, 80);
  ValidateRect(window, nullptr);
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  RECT outside{200, 200, 300, 300};
  // A rect wholly outside the 100 by 100 client area adds nothing to the update region.
  InvalidateRect(window, &outside, FALSE);
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

TEST_F(QueueTest, UpdateWindowPaintsNowAndHiddenWindowsWait) {
  HWND window = CreateRecorded(0, 0, 0, 0, 100, 100);
  InvalidateRect(window, nullptr, TRUE);
  Log().Clear();
  // A hidden window is not painted yet, even though it is invalid.
  UpdateWindow(window);
  EXPECT_TRUE(Log().Of(window, {WM_PAINT}).empty());
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  // After showing, UpdateWindow sends WM_PAINT straight to the handler, and the erase is logged
  // after it.
  EXPECT_EQ(MessageNames(Log().Of(window, {WM_PAINT, WM_ERASEBKGND})),
            (std::vector<std::string>{"WM_PAINT", "WM_ERASEBKGND"}));
  // Nothing was queued, so the paint is not delivered a second time.
  EXPECT_TRUE(Drain().empty());
}

TEST_F(QueueTest, DispatchRefusesWhatItCannotDeliver) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  // A WM_TIMER for a timer id that was never set is refused and does not reach the handler.
  MSG fake{window, WM_TIMER, 99, 0x1234, 0, {0, 0}};
  EXPECT_EQ(DispatchMessage(&fake), 0);
  EXPECT_TRUE(Log().Of(window, {WM_TIMER}).empty());
  // A handle no window has fails with ERROR_INVALID_WINDOW_HANDLE.
  MSG stale{ToHwnd(0x7000'0000), WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessage(&stale), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(DispatchMessage(nullptr), 0);
}

// A named way to produce an unusable handle; the name also becomes the test's name.
struct BadHandleCase {
  const char* name;
  HWND (*make)();
};

class BadHandleTest : public WindowTest, public ::testing::WithParamInterface<BadHandleCase> {};

TEST_P(BadHandleTest, CallsOnInvalidHandlesFailCleanly) {
  HWND window = GetParam().make();
  // Clearing the error first ensures the code checked next comes from PostMessage.
  SetLastError(0);
  EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 1, 1, 0));
  EXPECT_FALSE(InvalidateRect(window, nullptr, TRUE));
  EXPECT_EQ(SetTimer(window, 1, 100, nullptr), 0u);
  EXPECT_EQ(SetFocus(window), nullptr);
  EXPECT_EQ(SetCapture(window), nullptr);
  EXPECT_FALSE(SetForegroundWindow(window));
  EXPECT_EQ(GetWindowLong(window, GWL_STYLE), 0);
  RECT rect;
  EXPECT_FALSE(GetWindowRect(window, &rect));
  WCHAR text[8];
  EXPECT_EQ(GetWindowText(window, text, 8), 0);
  MSG msg;
  // GetMessage with a bad window filter reports -1 rather than 0, which would mean quit.
  EXPECT_EQ(GetMessage(&msg, window, 0, 0), -1);
}

// A handle that was valid once, so stale handles are checked as well as ones never issued.
HWND Destroyed() {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  DestroyWindow(window);
  return window;
}

INSTANTIATE_TEST_SUITE_P(Handles, BadHandleTest,
                         ::testing::Values(BadHandleCase{"Odd", [] { return ToHwnd(0x0001'0001); }},
                                           BadHandleCase{"NeverMade", [] { return ToHwnd(0x7000'0000); }},
                                           BadHandleCase{"Huge",
                                                         [] { return reinterpret_cast<HWND>(~std::uintptr_t{0} - 7); }},
                                           BadHandleCase{"Destroyed", Destroyed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueTest, MessagesToTheDesktopAreDropped) {
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
  // Posting to the desktop succeeds yet nothing is delivered, and sending returns 0.
  EXPECT_TRUE(PostMessage(GetDesktopWindow(), WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(GetDesktopWindow(), WM_USER, 0, 0), 0);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &rect));
  // The desktop is the 240 by 320 screen.
  EXPECT_EQ(rect.right, 240);
  EXPECT_EQ(rect.bottom, 320);
}

TEST_F(QueueTest, BroadcastReachesEveryTopLevelWindowAndNoChild) {
  HWND first = CreateRecorded(0, WS_VISIBLE, 0, 0, 10, 10);
  HWND hidden = CreateRecorded(0, 0, 0, 0, 10, 10);
  HWND child = CreateRecorded(0, WS_CHILD, 0, 0, 5, 5, first);
  ASSERT_TRUE(PostMessage(HWND_BROADCAST, WM_USER + 3, 0, 0));
  // The sent broadcast is delivered during the call; the posted one only when the queues are
  // drained.
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
  EXPECT_EQ(Log().Of(first, {WM_SETTINGCHANGE}).size(), 1u);
  // Top-level windows are reached whether or not they are visible.
  EXPECT_EQ(Log().Of(hidden, {WM_SETTINGCHANGE}).size(), 1u);
  Drain();
  EXPECT_EQ(Log().Of(first, {WM_USER + 3}).size(), 1u);
  EXPECT_EQ(Log().Of(hidden, {WM_USER + 3}).size(), 1u);
  // Children are reached by neither broadcast.
  EXPECT_TRUE(Log().Of(child, {WM_USER + 3, WM_SETTINGCHANGE}).empty());
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  const UINT first = RegisterWindowMessage(u"VoltoraHubSelect");
  // Registered ids start at 0xC000, and names differing only in case share one id.
  EXPECT_GE(first, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"voltorahubselect"), first);
  EXPECT_NE(RegisterWindowMessage(u"VoltoraOther"), first);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

TEST_F(QueueTest, MessagePositionAndTimeFollowTheLastMessage) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  Drain();
  Screen().PenDown(POINT{33, 44});
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
  const DWORD position = GetMessagePos();
  // The position packs x in the low word and y in the high word, taken from the message just
  // retrieved.
  EXPECT_EQ(LOWORD(position), 33);
  EXPECT_EQ(HIWORD(position), 44);
  // The message time matches the time stamped on that message.
  EXPECT_EQ(GetMessageTime(), static_cast<LONG>(msg.time));
  Screen().PenUp(POINT{33, 44});
  Drain();
  (void)window;
}

TEST_F(QueueTest, PostThreadMessageNeedsAThreadWithAQueue) {
  // A thread id no running thread has fails with ERROR_INVALID_THREAD_ID.
  EXPECT_FALSE(PostThreadMessage(0x7FFF'FFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

}  // namespace
}  // namespace platform::testing
