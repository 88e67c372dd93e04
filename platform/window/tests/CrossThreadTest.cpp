// Messages between threads: sending with a wait, sends that cross while
// both threads wait, time-outs, notifications, and calls that act on
// another thread's window.
#include <atomic>
#include <future>
#include <latch>

#include "WindowTestKit.h"
#include "window/MessageQueue.h"
#include "window/WindowManager.h"

namespace platform::testing {
namespace {

using CrossThreadTest = WindowTest;

// Whether a thread's queue holds a sent message it has not taken yet.
bool HasPendingSend(DWORD thread) {
  // The manager's lock stays held until return, so the queue lookup and the inbox check happen as
  // one step against the owner thread. A thread with no queue counts as having nothing pending.
  auto lock = WindowManager::Instance().Acquire();
  auto queue = WindowManager::Instance().QueueOf(thread);
  return queue && !queue->inbox.empty();
}

// Spins with a yield and has no time-out: it returns only once a send sits in that thread's inbox,
// so a send that never arrives hangs the test.
void WaitForPendingSend(DWORD thread) {
  while (!HasPendingSend(thread)) std::this_thread::yield();
}

// The handler runs on the UI thread, so InSendMessage is TRUE inside it. On this thread, once the
// send has returned, it is FALSE.
TEST_F(CrossThreadTest, SendRunsTheHandlerOnTheOwnerThread) {
  UiThread ui;
  HWND window = nullptr;
  std::atomic<BOOL> inSend = FALSE;
  ui.Run([&] {
    window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [&](HWND, UINT message, WPARAM wParam, LPARAM) {
      if (message != WM_USER) return std::optional<LRESULT>();
      inSend = InSendMessage();
      return std::optional<LRESULT>(static_cast<LRESULT>(wParam * 2));
    });
  });
  // The handler doubles wParam, so 21 comes back as 42.
  EXPECT_EQ(SendMessage(window, WM_USER, 21, 0), 42);
  EXPECT_TRUE(inSend);
  const auto received = Log().All();
  const auto it = std::find_if(received.begin(), received.end(),
                               [&](const Received& r) { return r.window == window && r.message == WM_USER; });
  ASSERT_NE(it, received.end());
  // The log records the thread that ran each handler, and that thread must be the window's owner,
  // not the sender.
  EXPECT_EQ(it->thread, ui.Id());
  EXPECT_FALSE(InSendMessage());
}

// The nested send lands on a thread that is itself blocked in SendMessage. That thread must still
// handle it while it waits, or both threads would stall.
TEST_F(CrossThreadTest, AWaitingSenderHandlesWhatIsSentToIt) {
  HWND mine = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [](HWND, UINT message, WPARAM wParam, LPARAM) {
    return message == WM_USER + 1 ? std::optional<LRESULT>(static_cast<LRESULT>(wParam + 1)) : std::nullopt;
  });
  UiThread ui;
  HWND theirs = nullptr;
  ui.Run([&] {
    theirs = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [mine](HWND, UINT message, WPARAM wParam, LPARAM) {
      // Asks back the thread that is waiting for this very answer.
      if (message != WM_USER) return std::optional<LRESULT>();
      // Traced: this thread sends 4; theirs sends 4 back to mine, which returns 4 + 1 = 5; theirs
      // returns 5 * 10 = 50.
      return std::optional<LRESULT>(SendMessage(mine, WM_USER + 1, wParam, 0) * 10);
    });
  });
  EXPECT_EQ(SendMessage(theirs, WM_USER, 4, 0), 50);
  const auto received = Log().All();
  const auto back = std::find_if(received.begin(), received.end(),
                                 [&](const Received& r) { return r.window == mine && r.message == WM_USER + 1; });
  ASSERT_NE(back, received.end());
  // The nested message was handled on this thread while it waited for its own answer.
  EXPECT_EQ(back->thread, CurrentThreadId());
}

// In every round each UI thread sends to the other's window at the same moment. Each send finishes
// only if its thread handles the incoming send while it waits.
TEST_F(CrossThreadTest, TwoThreadsSendingToEachOtherAtOnceDoNotDeadlock) {
  constexpr int kRounds = 200;
  // Both windows share one handler. It adds 1000, so round 7 answers 1007 on both sides.
  const Handler answer = [](HWND, UINT message, WPARAM wParam, LPARAM) {
    return message == WM_USER ? std::optional<LRESULT>(static_cast<LRESULT>(wParam + 1000)) : std::nullopt;
  };
  UiThread first;
  UiThread second;
  HWND a = nullptr;
  HWND b = nullptr;
  first.Run([&] { a = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, answer); });
  second.Run([&] { b = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, answer); });
  for (int round = 0; round < kRounds; ++round) {
    // A fresh latch each round holds both threads until each is inside its Run, so the two sends
    // really overlap.
    std::latch together(2);
    LRESULT fromA = 0;
    LRESULT fromB = 0;
    // Run returns only after its work has finished on the UI thread. The first thread's run
    // therefore starts from a separate thread, so that the second run can overlap it.
    std::thread x([&] {
      first.Run([&] {
        together.arrive_and_wait();
        fromA = SendMessage(b, WM_USER, static_cast<WPARAM>(round), 0);
      });
    });
    second.Run([&] {
      together.arrive_and_wait();
      fromB = SendMessage(a, WM_USER, static_cast<WPARAM>(round), 0);
    });
    // Joining before the checks makes sure fromA has been written by the time it is read.
    x.join();
    ASSERT_EQ(fromA, 1000 + round);
    ASSERT_EQ(fromB, 1000 + round);
  }
}

// The UI thread is kept busy inside a Run that waits on release. A send with a zero time-out fails
// at once and leaves result untouched, but the message stays queued and is handled exactly once
// later.
TEST_F(CrossThreadTest, TimeoutZeroGivesUpAndTheMessageIsStillHandledLater) {
  std::latch release(1);
  UiThread ui;
  HWND window = nullptr;
  ui.Run([&] { window = CreateRecorded(0, 0, 0, 0, 10, 10); });
  std::latch entered(1);
  std::thread block([&] {
    ui.Run([&] {
      entered.count_down();
      release.wait();
    });
  });
  // Waiting for entered ensures the UI thread is already blocked before the send. Without it, the
  // thread might handle the send in time and the test would not cover the time-out.
  entered.wait();
  DWORD_PTR result = 99;
  EXPECT_EQ(SendMessageTimeout(window, WM_USER + 5, 0, 0, SMTO_NORMAL, 0, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  // The result still holds 99, which shows the failed send wrote nothing.
  EXPECT_EQ(result, 99u);
  release.count_down();
  block.join();
  // The empty run gives the UI thread a turn after its blocking Run ends, and the queued send is
  // then handled.
  ui.Run([] {});
  EXPECT_EQ(Log().Of(window, {WM_USER + 5}).size(), 1u);
}

TEST_F(CrossThreadTest, SendNotifyMessageDoesNotWait) {
  std::latch release(1);
  UiThread ui;
  HWND window = nullptr;
  ui.Run([&] { window = CreateRecorded(0, 0, 0, 0, 10, 10); });
  std::latch entered(1);
  std::thread block([&] {
    ui.Run([&] {
      entered.count_down();
      release.wait();
    });
  });
  entered.wait();
  // SendNotifyMessage returns TRUE while the owner is still blocked. The empty log shows the
  // handler had not run by then.
  EXPECT_TRUE(SendNotifyMessage(window, WM_USER + 6, 0, 0));
  EXPECT_TRUE(Log().Of(window, {WM_USER + 6}).empty());
  release.count_down();
  block.join();
  ui.Run([] {});
  EXPECT_EQ(Log().Of(window, {WM_USER + 6}).size(), 1u);
}

// The owner thread never retrieves a message. A send queued to it is answered with 0 when the
// thread ends, and its window is gone without the handler ever running.
TEST_F(CrossThreadTest, ASenderIsAnsweredWhenTheOwnerThreadEnds) {
  std::latch release(1);
  std::promise<std::pair<HWND, DWORD>> made;
  // A thread that makes a window and ends without ever taking a message.
  std::thread owner([&] {
    HWND window = CreateRecorded(0, 0, 0, 0, 10, 10);
    made.set_value({window, CurrentThreadId()});
    release.wait();
  });
  const auto [window, thread] = made.get_future().get();
  // The send blocks, so it runs on its own thread through std::async.
  std::future<LRESULT> answer =
      std::async(std::launch::async, [window = window] { return SendMessage(window, WM_USER, 1, 0); });
  // The owner is released only once the send sits in its inbox. This tests a send queued at thread
  // exit, not a send to a window that is already gone.
  WaitForPendingSend(thread);
  release.count_down();
  owner.join();
  EXPECT_EQ(answer.get(), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(Log().Of(window, {WM_USER}).empty());
}

// The first ReplyMessage answers the sender with 7 and returns TRUE. The second returns FALSE
// because the answer has already gone. The handler's own return value of 99 reaches nobody.
TEST_F(CrossThreadTest, ReplyMessageLetsTheSenderGoOnWhileTheHandlerRuns) {
  std::latch replied(1);
  std::latch release(1);
  // Starts TRUE so that a FALSE result proves the second ReplyMessage really ran.
  std::atomic<BOOL> secondReply = TRUE;
  UiThread ui;
  HWND window = nullptr;
  ui.Run([&] {
    window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [&](HWND, UINT message, WPARAM, LPARAM) {
      if (message != WM_USER) return std::optional<LRESULT>();
      EXPECT_TRUE(ReplyMessage(7));
      secondReply = ReplyMessage(8);
      replied.count_down();
      // The handler goes on after its sender has its answer; what it
      // returns now reaches nobody.
      release.wait();
      return std::optional<LRESULT>(99);
    });
  });
  // The sender has its answer while the handler is still blocked.
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 7);
  // The send can return before secondReply is stored. Waiting for replied makes the check see the
  // handler's value.
  replied.wait();
  EXPECT_FALSE(secondReply);
  release.count_down();
  // Lets the handler finish before the handler is swapped and the next send is made.
  ui.Run([] {});
  // The next send is answered by the handler as usual.
  ui.Run([&] { SetHandler(window, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(5); }); });
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 5);
}

// ReplyMessage returns FALSE in three places: inside a same-thread send, outside any handler, and
// inside a handler for a posted message.
TEST_F(CrossThreadTest, ReplyMessageOutsideAnotherThreadsSendDoesNothing) {
  // A thread's own send is a plain call, with no sender to answer early.
  BOOL insideOwnSend = TRUE;
  HWND window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [&](HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_USER) return std::optional<LRESULT>();
    insideOwnSend = ReplyMessage(1);
    return std::optional<LRESULT>(3);
  });
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 3);
  EXPECT_FALSE(insideOwnSend);
  EXPECT_FALSE(ReplyMessage(1));
  // Nor is a posted message a send.
  BOOL insidePost = TRUE;
  SetHandler(window, [&](HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_USER + 1) insidePost = ReplyMessage(1);
    return std::optional<LRESULT>();
  });
  // Pump retrieves the posted message, so its handler runs inside a dispatch rather than a send.
  PostMessage(window, WM_USER + 1, 0, 0);
  Pump();
  EXPECT_FALSE(insidePost);
}

// The UI thread's loop is already waiting when the post arrives. The promise carries back the
// thread the handler ran on, and get() blocks until then.
TEST_F(CrossThreadTest, PostingWakesABlockedLoop) {
  UiThread ui;
  std::promise<DWORD> handled;
  HWND window = nullptr;
  ui.Run([&] {
    window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, [&](HWND, UINT message, WPARAM, LPARAM) {
      if (message == WM_USER + 2) handled.set_value(CurrentThreadId());
      return std::optional<LRESULT>();
    });
  });
  ASSERT_TRUE(PostMessage(window, WM_USER + 2, 0, 0));
  EXPECT_EQ(handled.get_future().get(), ui.Id());
}

// The hidden window has a pending paint, yet WaitMessage does not return for it. It returns only
// after the post, and afterwards only the posted message can be retrieved.
TEST_F(CrossThreadTest, WaitMessageSleepsThroughHiddenPaintingUntilAPost) {
  HWND hidden = CreateRecorded(0, 0, 0, 0, 100, 100);
  InvalidateRect(hidden, nullptr, TRUE);
  std::thread poster([&] {
    // The waiting thread is known to wait once the clock counts it.
    ASSERT_TRUE(Clock().WaitForWaiters(1));
    PostMessage(hidden, WM_USER + 4, 0, 0);
  });
  EXPECT_TRUE(WaitMessage());
  poster.join();
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
  // No second message means the hidden window's paint was never handed out as WM_PAINT.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The invalidation comes from another thread. This thread is blocked in GetMessage and must wake
// up with WM_PAINT for its own window.
TEST_F(CrossThreadTest, InvalidateFromAnotherThreadWakesThePainter) {
  HWND window = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  std::thread other([&] {
    // A 10 by 10 area from (5, 5) to (15, 15) inside the 100 by 100 window.
    RECT area{5, 5, 15, 15};
    InvalidateRect(window, &area, FALSE);
  });
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  other.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(msg.hwnd, window);
  DispatchMessage(&msg);
  RECT update;
  // GetUpdateRect returns FALSE, so dispatching the paint left no update region behind.
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

// Each call made here on the UI thread's window has its messages handled on that thread.
TEST_F(CrossThreadTest, PlacementOfAnotherThreadsWindowHappensOnItsThread) {
  UiThread ui;
  HWND window = nullptr;
  ui.Run([&] { window = CreateRecorded(0, 0, 0, 0, 10, 10); });
  // ShowWindow returns FALSE because the window was hidden. EnableWindow returns FALSE at 387
  // because the window was not disabled before.
  ASSERT_FALSE(ShowWindow(window, SW_SHOWNA));
  ASSERT_TRUE(MoveWindow(window, 20, 30, 40, 50, TRUE));
  EXPECT_FALSE(EnableWindow(window, FALSE));
  EXPECT_FALSE(IsWindowEnabled(window));
  for (const Received& received : Log().All()) {
    if (received.window == window) {
      EXPECT_EQ(received.thread, ui.Id()) << MessageName(received.message);
    }
  }
  // Six messages in all across these four kinds.
  EXPECT_EQ(Log().Of(window, {WM_SHOWWINDOW, WM_MOVE, WM_SIZE, WM_ENABLE}).size(), 6u);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  EXPECT_EQ(rect.left, 20);
  // bottom = top + height = 30 + 50 = 80.
  EXPECT_EQ(rect.bottom, 80);
}

// The foreground moves to another thread's window. This thread drops its active window at once.
// The other thread activates only when it next retrieves. Each WM_ACTIVATE is handled on its
// window's owner thread.
TEST_F(CrossThreadTest, ForegroundMovesBetweenThreadsOnEachOwnThread) {
  HWND mine = CreateRecorded(0, WS_VISIBLE, 0, 0, 100, 100);
  ASSERT_EQ(GetActiveWindow(), mine);
  UiThread ui;
  HWND theirs = nullptr;
  ui.Run([&] { theirs = CreateRecorded(0, 0, 0, 0, 100, 100); });
  Log().Clear();
  ASSERT_FALSE(ShowWindow(theirs, SW_SHOWNA));
  ASSERT_TRUE(SetForegroundWindow(theirs));
  EXPECT_EQ(GetForegroundWindow(), theirs);
  // This thread let go at once; the other thread activates at its next
  // retrieval.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  HWND activeThere = nullptr;
  // This run is the other thread's next retrieval, when it becomes active.
  ui.Run([&] { activeThere = GetActiveWindow(); });
  EXPECT_EQ(activeThere, theirs);
  for (const Received& received : Log().All()) {
    if (received.message != WM_ACTIVATE) continue;
    EXPECT_EQ(received.thread, received.window == theirs ? ui.Id() : CurrentThreadId());
  }
  // One WM_ACTIVATE per window: deactivation for mine, activation for theirs.
  EXPECT_EQ(Log().Of(mine, {WM_ACTIVATE}).size(), 1u);
  EXPECT_EQ(Log().Of(theirs, {WM_ACTIVATE}).size(), 1u);
}

// The owner thread stays blocked until release, which comes only after the read. GetWindowText
// must therefore return the stored four characters without waiting for it, or the test would hang.
TEST_F(CrossThreadTest, GetWindowTextOfABusyThreadDoesNotWaitForIt) {
  std::latch release(1);
  UiThread ui;
  HWND window = nullptr;
  ui.Run([&] { window = CreateRecorded(0, 0, 0, 0, 10, 10, nullptr, {}, u"Busy"); });
  std::latch entered(1);
  std::thread block([&] {
    ui.Run([&] {
      entered.count_down();
      release.wait();
    });
  });
  entered.wait();
  WCHAR text[16];
  EXPECT_EQ(GetWindowText(window, text, 16), 4);
  EXPECT_EQ(std::u16string(text), u"Busy");
  release.count_down();
  block.join();
}

}  // namespace
}  // namespace platform::testing
