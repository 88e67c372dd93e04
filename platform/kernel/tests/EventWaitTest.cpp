// Events and the waiting core: states, resets, pulses, waits for any and
// for all, time-outs on the manual clock, and real threads waking each
// other.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Synch.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace platform {
namespace {

using testing::ScopedManualClock;

// Closes a handle at the end of a test.
struct Handle {
  // Takes the handle as given; a null handle is kept and never closed.
  explicit Handle(HANDLE h) : value(h) {}
  // Closes once at the end of the scope, also when an ASSERT leaves the test body early.
  ~Handle() {
    if (value != nullptr) CloseHandle(value);
  }
  // Copying is deleted so two wrappers can never close the same handle.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE value;
};

TEST(EventTest, StateAfterEachActionFollowsItsKind) {
  // One row per event kind, starting state and single modification, with the results of two
  // zero-time waits in a row.
  struct Case {
    const char* what;
    BOOL manual;
    BOOL initial;
    DWORD action;  // 0: none
    DWORD firstWait;
    DWORD secondWait;  // right after the first
  };
  const Case cases[] = {
      {"auto, initially set: one wait takes it", FALSE, TRUE, 0, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {"manual, initially set: stays set", TRUE, TRUE, 0, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"auto, unset", FALSE, FALSE, 0, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"auto, set", FALSE, FALSE, EVENT_SET, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {"manual, set", TRUE, FALSE, EVENT_SET, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, reset", TRUE, TRUE, EVENT_RESET, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"auto, reset", FALSE, TRUE, EVENT_RESET, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"manual, pulse with no waiter leaves it reset", TRUE, FALSE, EVENT_PULSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {"auto, pulse of a set event resets it", FALSE, TRUE, EVENT_PULSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  // Each case makes a fresh unnamed event, so no state leaks between rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle event(CreateEvent(nullptr, c.manual, c.initial, nullptr));
    ASSERT_NE(event.value, nullptr);
    // A zero action skips EventModify, which tests the creation state alone.
    if (c.action != 0) {
      EXPECT_TRUE(EventModify(event.value, c.action));
    }
    // A zero time-out polls without blocking. The second poll shows whether the first took the
    // signal: for "auto, set" the first gets WAIT_OBJECT_0 and resets the event, so the second
    // gets WAIT_TIMEOUT, while "manual, set" gives WAIT_OBJECT_0 twice.
    EXPECT_EQ(WaitForSingleObject(event.value, 0), c.firstWait);
    EXPECT_EQ(WaitForSingleObject(event.value, 0), c.secondWait);
  }
}

TEST(EventTest, SetResetAndPulseAreTheirEventModifyActions) {
  // Manual reset, so a successful poll leaves the state as it was for the next step.
  Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  EXPECT_TRUE(SetEvent(event.value));
  EXPECT_EQ(WaitForSingleObject(event.value, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(event.value));
  EXPECT_EQ(WaitForSingleObject(event.value, 0), WAIT_TIMEOUT);
  // With nobody waiting, a pulse releases no one and leaves the event reset.
  EXPECT_TRUE(PulseEvent(event.value));
  EXPECT_EQ(WaitForSingleObject(event.value, 0), WAIT_TIMEOUT);
  // Clearing the error first makes sure the code read afterwards was set by the refused call.
  SetLastError(0);
  // An action code the test expects EventModify to refuse with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(EventModify(event.value, 7));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(EventTest, SameNameOpensTheSameEvent) {
  Handle first(CreateEvent(nullptr, TRUE, FALSE, u"Kernel.Test.Shared"));
  ASSERT_NE(first.value, nullptr);
  // A fresh name leaves ERROR_SUCCESS, the opposite of the ERROR_ALREADY_EXISTS that follows.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The second creation's kind and state are ignored: it opens the first.
  Handle second(CreateEvent(nullptr, FALSE, TRUE, u"Kernel.Test.Shared"));
  ASSERT_NE(second.value, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The two handles differ in value but name one event, as the set through second and the wait on
  // first show.
  EXPECT_NE(first.value, second.value);
  // Still unset: the TRUE initial state of the second creation had no effect.
  EXPECT_EQ(WaitForSingleObject(first.value, 0), WAIT_TIMEOUT);
  SetEvent(second.value);
  EXPECT_EQ(WaitForSingleObject(first.value, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(first.value, 0), WAIT_OBJECT_0) << "manual reset, as first created";
  // OpenEvent finds the name while handles to it are open.
  Handle opened(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"Kernel.Test.Shared"));
  EXPECT_NE(opened.value, nullptr);
  // Names are compared exactly.
  Handle other(CreateEvent(nullptr, TRUE, FALSE, u"kernel.test.shared"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(EventTest, NameIsForgottenWhenItsLastHandleCloses) {
  // A bare HANDLE, not the wrapper, because the test closes it before its end.
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, u"Kernel.Test.Gone");
  ASSERT_NE(event, nullptr);
  CloseHandle(event);
  // Closing the only handle removed the name, so opening fails with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"Kernel.Test.Gone"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Creating the name again counts as a new creation, not ERROR_ALREADY_EXISTS.
  Handle again(CreateEvent(nullptr, TRUE, FALSE, u"Kernel.Test.Gone"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(again.value, 0), WAIT_TIMEOUT) << "a new event, not the old one's state";
}

TEST(WaitTest, BadHandlesFailTheWait) {
  // Gives the device path used by CreateFile below a root for this test.
  testing::ScopedDeviceRoot root;
  // Closed at once, so its value stands for a stale handle.
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  // A file handle names an object that cannot be waited for.
  HANDLE file = CreateFile(u"\\Temp\\wait.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A manual-reset event that is set, so a wait on it alone succeeds.
  Handle good(CreateEvent(nullptr, TRUE, TRUE, nullptr));
  struct Case {
    const char* what;
    HANDLE handle;
  };
  const Case cases[] = {{"closed", closed},
                        {"never opened", reinterpret_cast<HANDLE>(std::uintptr_t{0x7000})},
                        {"null", nullptr},
                        {"invalid handle value", INVALID_HANDLE_VALUE},
                        {"a file", file}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so the check below sees the error of this wait only.
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The good, set handle comes first, yet the wait for any fails: the bad handle is checked
    // before any signal is taken.
    const HANDLE pair[] = {good.value, c.handle};
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED) << "even with a signalled one first";
    EXPECT_FALSE(SetEvent(c.handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  // Kept open until the loop ends so the "a file" case sees a live file handle.
  CloseHandle(file);
  SetLastError(0);
  // A count of zero is refused with ERROR_INVALID_PARAMETER even though the array is valid.
  EXPECT_EQ(WaitForMultipleObjects(0, &good.value, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WaitForMultipleObjects(1, nullptr, FALSE, 0), WAIT_FAILED);
  // One entry over the MAXIMUM_WAIT_OBJECTS limit, every entry the same good handle.
  std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, good.value);
  EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(many.size()), many.data(), FALSE, 0), WAIT_FAILED);
}

TEST(WaitTest, WaitAnyGivesTheLowestSignalledIndex) {
  // a starts unset, b and c set, all three auto reset.
  Handle a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  Handle b(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  Handle c(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  const HANDLE all[] = {a.value, b.value, c.value};
  // Trace: a is unset, so the lowest signalled index is 1 (b), whose signal is taken; the next
  // wait skips a and b and gives index 2 (c); then nothing is left and the zero time-out gives
  // WAIT_TIMEOUT.
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, all, FALSE, 0), WAIT_TIMEOUT);
}

TEST(WaitTest, WaitAllTakesNothingUntilEveryObjectIsSignalled) {
  Handle a(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  Handle b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  const HANDLE both[] = {a.value, b.value};
  // With b unset, the wait for all returns WAIT_TIMEOUT and takes nothing.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a.value, 0), WAIT_OBJECT_0) << "the failed wait for all left a's signal";
  SetEvent(a.value);
  SetEvent(b.value);
  // A wait for all reports WAIT_OBJECT_0 rather than an index, and takes both signals at once.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT) << "both auto-reset events were taken";
}

TEST(WaitTest, TimeOutFollowsTheManualClock) {
  // Time moves only through Advance, so the time-outs below follow the test, not the wall clock.
  ScopedManualClock clock;
  Handle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  // Starts at a value the wait does not return, so an unchanged value means the wait has not
  // ended.
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] { result = WaitForSingleObject(event.value, 1000); });
  // Advancing before the thread is blocked could pass its deadline before it starts waiting, so
  // the test first waits until one waiter is known to the clock.
  ASSERT_TRUE(clock->WaitForWaiters(1));
  // 999 of the 1000 ms: one short of the deadline.
  clock->Advance(999);
  EXPECT_EQ(clock->Waiters(), 1u) << "a millisecond before its time-out the wait goes on";
  EXPECT_EQ(result.load(), 0xDEADu);
  // The last millisecond reaches the deadline exactly and ends the wait with WAIT_TIMEOUT.
  clock->Advance(1);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_TIMEOUT);
}

TEST(WaitTest, SetWakesAWaiterOnAnotherThread) {
  ScopedManualClock clock;
  Handle a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  // b is manual reset and a stays unset, so only b can end the wait.
  Handle b(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] {
    const HANDLE both[] = {a.value, b.value};
    // INFINITE sets no deadline, so only the set ends this wait.
    result = WaitForMultipleObjects(2, both, FALSE, INFINITE);
  });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  SetEvent(b.value);
  waiter.join();
  // Index 1 is b's position in the array.
  EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 1);
}

TEST(WaitTest, AutoResetSetReleasesExactlyOneOfManyWaiters) {
  ScopedManualClock clock;
  Handle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  constexpr int kWaiters = 4;
  std::atomic<int> released{0};
  std::atomic<int> timedOut{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    // All threads share the counters by reference; the atomics keep their increments from racing.
    waiters.emplace_back([&] {
      if (WaitForSingleObject(event.value, 5000) == WAIT_OBJECT_0) {
        ++released;
      } else {
        ++timedOut;
      }
    });
  }
  // All four must be blocked before the set, so the one signal arrives while every thread waits.
  ASSERT_TRUE(clock->WaitForWaiters(kWaiters));
  SetEvent(event.value);
  // Every waiter checks the event before its deadline, so whichever comes
  // first takes the signal and the rest time out.
  clock->Advance(5000);
  // Joining depends on the Advance above: the threads that miss the signal end only at their
  // deadline.
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(released.load(), 1);
  EXPECT_EQ(timedOut.load(), kWaiters - 1);
  EXPECT_EQ(WaitForSingleObject(event.value, 0), WAIT_TIMEOUT) << "the release took the signal";
}

TEST(WaitTest, PulseReleasesTheWaitersOfTheMomentAndLeavesTheEventReset) {
  struct Case {
    BOOL manual;
    int expectReleased;
  };
  // A manual-reset pulse releases all three current waiters, an auto-reset pulse only one.
  for (const Case c : {Case{TRUE, 3}, Case{FALSE, 1}}) {
    SCOPED_TRACE(c.manual ? "manual reset" : "auto reset");
    // A fresh clock and event for each kind, so one case's waiters never see the other's.
    ScopedManualClock clock;
    Handle event(CreateEvent(nullptr, c.manual, FALSE, nullptr));
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
      waiters.emplace_back([&] {
        if (WaitForSingleObject(event.value, 1000) == WAIT_OBJECT_0) ++released;
      });
    }
    // The pulse affects only threads already waiting, so all three must be blocked first.
    ASSERT_TRUE(clock->WaitForWaiters(3));
    PulseEvent(event.value);
    // The pulse marked the waiters it released; the rest time out.
    clock->Advance(1000);
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(released.load(), c.expectReleased);
    // After the pulse the event is reset for both kinds.
    EXPECT_EQ(WaitForSingleObject(event.value, 0), WAIT_TIMEOUT);
  }
}

TEST(WaitTest, WaitAllWakesOnlyWhenTheLastObjectIsSet) {
  ScopedManualClock clock;
  // a is manual reset, b auto reset.
  Handle a(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  Handle b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] {
    const HANDLE both[] = {a.value, b.value};
    result = WaitForMultipleObjects(2, both, TRUE, INFINITE);
  });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  SetEvent(a.value);
  // Woken to check, it finds b unset and waits again.
  ASSERT_TRUE(clock->WaitForWaiters(1));
  // The unchanged result shows that a's set alone did not end the wait for all.
  EXPECT_EQ(result.load(), 0xDEADu);
  SetEvent(b.value);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  // The wait for all took auto-reset b's signal.
  EXPECT_EQ(WaitForSingleObject(b.value, 0), WAIT_TIMEOUT);
  // Manual-reset a stays set after the wait.
  EXPECT_EQ(WaitForSingleObject(a.value, 0), WAIT_OBJECT_0);
}

}  // namespace
}  // namespace platform
