// MsgWaitForMultipleObjects: objects and the calling thread's queue in one
// wait, each kind of queue content against the wake mask, time-outs and
// timers on the manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Synch.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "testsupport/ScopedManualClock.h"

namespace platform {
namespace {

using testing::ScopedManualClock;

// Empties the calling thread's queue.
void Drain() {
  // PeekMessage with PM_REMOVE takes one message per call and returns false on an empty queue,
  // ending the loop.
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(MessageWaitTest, WhatIsWaitingInTheQueueCountsByTheMask) {
  ScopedManualClock clock;
  // Never set, so only queue content can end these waits; with one object the queue's result is
  // WAIT_OBJECT_0 + 1.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  struct Case {
    const char* what;
    DWORD mask;
    bool post;
    bool quit;
    DWORD expected;
  };
  // QS_KEY does not cover a posted message, so that row times out, while a quit request counts as
  // a posted message.
  const Case cases[] = {
      {"a posted message, all input", QS_ALLINPUT, true, false, WAIT_OBJECT_0 + 1},
      {"a posted message, posted messages", QS_POSTMESSAGE, true, false, WAIT_OBJECT_0 + 1},
      {"a posted message, keys only", QS_KEY, true, false, WAIT_TIMEOUT},
      {"a quit request", QS_POSTMESSAGE, false, true, WAIT_OBJECT_0 + 1},
      {"nothing", QS_ALLINPUT, false, false, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.post) PostThreadMessage(GetCurrentThreadId(), WM_USER + 1, 0, 0);
    if (c.quit) PostQuitMessage(3);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, c.mask), c.expected);
    // Emptied after each case so one case's message cannot end the next case's wait.
    Drain();
  }
  CloseHandle(event);
}

TEST(MessageWaitTest, MessageFromAnotherThreadEndsTheWait) {
  ScopedManualClock clock;
  Drain();
  const DWORD me = GetCurrentThreadId();
  std::thread poster([&] {
    // Posts only once the main thread is blocked in the wait below.
    ASSERT_TRUE(clock->WaitForWaiters(1));
    PostThreadMessage(me, WM_USER + 2, 7, 0);
  });
  // With no objects, the queue's result is WAIT_OBJECT_0 itself.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
  poster.join();
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the wait took nothing from the queue";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
}

TEST(MessageWaitTest, SignalledObjectEndsTheWaitWithItsIndex) {
  ScopedManualClock clock;
  Drain();
  HANDLE events[] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
  std::thread setter([&] {
    ASSERT_TRUE(clock->WaitForWaiters(1));
    SetEvent(events[1]);
  });
  // Index 1 names the second event.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_TIMEOUT) << "the wait took the auto-reset signal";
  for (HANDLE event : events) CloseHandle(event);
}

TEST(MessageWaitTest, TimeOutAndTimersFollowTheManualClock) {
  ScopedManualClock clock;
  Drain();
  // A 500 ms thread timer that keeps running through both cases.
  const UINT_PTR timer = SetTimer(nullptr, 0, 500, nullptr);
  ASSERT_NE(timer, 0u);
  struct Case {
    const char* what;
    DWORD mask;
    DWORD timeout;
    std::uint64_t advance;  // after the waiter sleeps
    DWORD expected;
  };
  // First row: the timer falls due at 500 ms, well before the 2000 ms time-out, and with no
  // objects gives WAIT_OBJECT_0. Second row: QS_POSTMESSAGE leaves timers out, so the wait runs to
  // its 800 ms time-out.
  const Case cases[] = {
      {"the timer falls due first", QS_ALLINPUT, 2000, 500, WAIT_OBJECT_0},
      {"timers not asked for", QS_POSTMESSAGE, 800, 800, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<DWORD> result{0xDEAD};
    std::thread advancer([&] {
      ASSERT_TRUE(clock->WaitForWaiters(1));
      // Advance runs on another thread because the main thread is blocked in the wait.
      clock->Advance(c.advance);
    });
    result = MsgWaitForMultipleObjects(0, nullptr, FALSE, c.timeout, c.mask);
    advancer.join();
    EXPECT_EQ(result.load(), c.expected);
    Drain();
  }
  KillTimer(nullptr, timer);
}

TEST(MessageWaitTest, BadHandlesFail) {
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  SetLastError(0);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &closed, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A null array with a count of one fails with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace platform
