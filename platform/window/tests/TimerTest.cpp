// Timers on the manual clock: order, coalescing, killing, callbacks,
// timers set from other threads and timed sends.
#include <future>
#include <latch>

#include "WindowTestKit.h"
#include "window/WindowManager.h"

namespace platform::testing {
namespace {

using TimerTest = WindowTest;

// The WM_TIMER ids the calling thread has now, in order.
std::vector<UINT_PTR> TimerTicks() {
  // Drains the whole queue with PM_REMOVE and dispatches every message, so other messages are used
  // up as well, and timer procedures or window procedures run before the ids are returned.
  std::vector<UINT_PTR> ids;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_TIMER) ids.push_back(msg.wParam);
    DispatchMessage(&msg);
  }
  return ids;
}

TEST_F(TimerTest, TimersFireInDeadlineOrderOncePerDueTime) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(window, 2, 500, nullptr), 2u);
  ASSERT_EQ(SetTimer(window, 1, 300, nullptr), 1u);
  // Timer 1 is due at 300 and timer 2 at 500, so at 299 neither is due.
  Clock().Advance(299);
  EXPECT_TRUE(TimerTicks().empty());
  Clock().Advance(1);
  EXPECT_EQ(TimerTicks(), (std::vector<UINT_PTR>{1}));
  // Both fell due several times over; each gives one message, the one due
  // first first.
  Clock().Advance(2000);
  // At 2300, timer 2 (due at 500) is older than timer 1 (re-armed to 600), so timer 2 comes first.
  EXPECT_EQ(TimerTicks(), (std::vector<UINT_PTR>{2, 1}));
  // Each is re-armed a period after it was taken.
  Clock().Advance(300);
  // Both timers were taken at 2300, so timer 1 is next due at 2600 and timer 2 at 2800.
  EXPECT_EQ(TimerTicks(), (std::vector<UINT_PTR>{1}));
  Clock().Advance(200);
  EXPECT_EQ(TimerTicks(), (std::vector<UINT_PTR>{2}));
}

TEST_F(TimerTest, SettingATimerAgainRestartsIt) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  SetTimer(window, 7, 100, nullptr);
  Clock().Advance(90);
  // Setting the timer again at 90 moves its deadline from 100 to 190, so nothing is due at 180.
  SetTimer(window, 7, 100, nullptr);
  Clock().Advance(90);
  EXPECT_TRUE(TimerTicks().empty());
  Clock().Advance(10);
  EXPECT_EQ(TimerTicks(), (std::vector<UINT_PTR>{7}));
}

TEST_F(TimerTest, TimerKilledInsideItsOwnWmTimerNeverComesBack) {
  int ticks = 0;
  BOOL killed = FALSE;
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [&](HWND self, UINT message, WPARAM id, LPARAM) {
    if (message == WM_TIMER) {
      ++ticks;
      // The first kill succeeds, and a second kill of the same id fails.
      killed = KillTimer(self, id);
      EXPECT_FALSE(KillTimer(self, id));
      return std::optional<LRESULT>(0);
    }
    return std::optional<LRESULT>();
  });
  SetTimer(window, 3, 50, nullptr);
  Clock().Advance(50);
  TimerTicks();
  // Even after many periods have passed, the killed timer sends no more messages.
  Clock().Advance(5000);
  TimerTicks();
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(killed);
}

TEST_F(TimerTest, DestroyingAWindowKillsItsTimers) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  SetTimer(window, 1, 50, nullptr);
  DestroyWindow(window);
  Clock().Advance(100);
  EXPECT_TRUE(TimerTicks().empty());
  // The timer died with its window, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(window, 1));
}

struct Callbacks {
  // Static, so it outlives each test; the test that uses it clears it first.
  static inline std::vector<std::pair<HWND, UINT_PTR>> calls;
  static void Proc(HWND window, UINT message, UINT_PTR id, DWORD) {
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    calls.emplace_back(window, id);
  }
};

TEST_F(TimerTest, CallbacksRunInsteadOfTheWindowProcedure) {
  Callbacks::calls.clear();
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  SetTimer(window, 4, 100, Callbacks::Proc);
  // A thread timer with no window. Asking for id 0 makes SetTimer choose a new id, which must be
  // nonzero.
  const UINT_PTR threadTimer = SetTimer(nullptr, 0, 150, Callbacks::Proc);
  ASSERT_NE(threadTimer, 0u);
  Clock().Advance(150);
  TimerTicks();
  // At 150 both timers are due, and the window timer, due at 100, runs first. The thread timer's
  // callback gets a null window.
  EXPECT_EQ(Callbacks::calls, (std::vector<std::pair<HWND, UINT_PTR>>{{window, 4}, {nullptr, threadTimer}}));
  // With a callback set, the window procedure never sees WM_TIMER.
  EXPECT_TRUE(Log().Of(window, {WM_TIMER}).empty());
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

TEST_F(TimerTest, TimersComeAfterPostedMessagesInputAndPainting) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  TimerTicks();
  SetTimer(window, 1, 10, nullptr);
  // The timer is due before the paint, the input and the post below are queued, yet it still comes
  // last.
  Clock().Advance(10);
  InvalidateRect(window, nullptr, FALSE);
  Screen().PenDown(POINT{5, 5});
  PostMessage(window, WM_USER, 0, 0);
  std::vector<UINT> order;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(MessageNames(order), (std::vector<std::string>{"WM_USER+0", "WM_LBUTTONDOWN", "WM_PAINT", "WM_TIMER"}));
  Screen().PenUp(POINT{5, 5});
  KillTimer(window, 1);
  Pump();
}

TEST_F(TimerTest, AnIdleLoopWakesWhenItsTimerFallsDue) {
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
  SetTimer(window, 9, 1000, nullptr);
  std::thread advancer([&] {
    // The clock advances only after GetMessage is blocked waiting on it, so the wake-up comes from
    // the timer falling due and not from a timer that was already due.
    ASSERT_TRUE(Clock().WaitForWaiters(1));
    Clock().Advance(1000);
  });
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  advancer.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(TimerTest, TimerSetFromAnotherThreadFiresOnTheWindowsThread) {
  UiThread ui;
  std::promise<DWORD> fired;
  HWND window = nullptr;
  ui.Run([&] {
    window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [&](HWND self, UINT message, WPARAM id, LPARAM) {
      if (message == WM_TIMER) {
        // The timer is killed on its first tick so set_value runs only once; a second call on the
        // promise would throw.
        KillTimer(self, id);
        fired.set_value(CurrentThreadId());
      }
      return std::optional<LRESULT>();
    });
  });
  // SetTimer is called on this thread for a window that the UI thread owns.
  ASSERT_EQ(SetTimer(window, 11, 250, nullptr), 11u);
  Clock().Advance(250);
  EXPECT_EQ(fired.get_future().get(), ui.Id());
}

TEST_F(TimerTest, TimedSendGivesUpWhenTheClockPassesItsLimit) {
  std::latch entered(1);
  std::latch release(1);
  UiThread ui;
  HWND window = nullptr;
  ui.Run([&] { window = CreateRecorded(0, 0, 0, 0, 10, 10); });
  // Keeps the UI thread busy inside a task, so the window cannot answer the sent message.
  std::thread block([&] {
    ui.Run([&] {
      entered.count_down();
      release.wait();
    });
  });
  // Sending before the UI thread is blocked could let the message be answered.
  entered.wait();
  auto answer = std::async(std::launch::async, [&] {
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeout(window, WM_USER, 0, 0, SMTO_NORMAL, 1000, &result);
    return std::make_pair(sent, GetLastError());
  });
  // Waits until the send is blocked on the clock. At 999 of its 1000 limit it is still waiting,
  // and one more step makes it fail with ERROR_TIMEOUT.
  ASSERT_TRUE(Clock().WaitForWaiters(1));
  Clock().Advance(999);
  EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  Clock().Advance(1);
  const auto [sent, error] = answer.get();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  // The UI thread is freed only after the result is in, and then the blocking thread is joined.
  release.count_down();
  block.join();
}

TEST_F(TimerTest, DoubleTapNeedsTwoTapsWithinTheDoubleClickTime) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  Log().Clear();
  Screen().Tap(POINT{20, 20});
  // The second tap comes exactly the double-click time later and 1 and 2 pixels off, yet it still
  // counts as a double tap.
  Clock().Advance(GetDoubleClickTime());
  Screen().Tap(POINT{21, 22});
  // One past the limit, the third tap is a plain button-down.
  Clock().Advance(GetDoubleClickTime() + 1);
  Screen().Tap(POINT{20, 20});
  Pump();
  EXPECT_EQ(MessageNames(Log().Of(window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})),
            (std::vector<std::string>{"WM_LBUTTONDOWN", "WM_LBUTTONDBLCLK", "WM_LBUTTONDOWN"}));
}

}  // namespace
}  // namespace platform::testing
