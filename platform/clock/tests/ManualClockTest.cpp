/*
 * Tests a manual clock whose tick count and UTC time move only when told, and the scoped installer
 * that makes it the clock behind GetTickCount, GetSystemTime and Sleep. Advance moves both counts
 * together and wakes waiters whose deadlines are reached, while SetUtc moves wall time alone.
 * WaitUntil blocks on the caller's mutex and condition variable until a notification finds the
 * predicate true or the ticks reach the deadline. WaitForWaiters lets a test hold back until
 * threads are parked before it advances, and the concurrent tests check that no waiter returns
 * early or stays blocked.
 */
#include "clock/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clock/CivilTime.h"
#include "clock/SystemClock.h"
#include "platform/Clock.h"
#include "testsupport/ScopedManualClock.h"

namespace {

using platform::FileTimeOf;
using platform::ManualClock;
using platform::WaitStatus;
using platform::testing::ScopedManualClock;

// What a waiting thread saw when its wait ended.
struct WaitOutcome {
  // What WaitUntil returned: true when a notification found the predicate met, false when the
  // deadline ended the wait.
  bool ready = false;
  std::uint64_t ticksAtReturn = 0;
};

// The clock starts at 1000 ticks, and advancing 1500 gives 2500 ticks and moves UTC by 1.5 s, so
// ticks and UTC move by the same milliseconds.
TEST(ManualClock, AdvanceMovesTicksAndUtcTogether) {
  ManualClock clock(FileTimeOf(2025, 1, 1), 1000);
  clock.Advance(1500);
  EXPECT_EQ(clock.Ticks(), 2500u);
  EXPECT_EQ(clock.UtcNow(), FileTimeOf(2025, 1, 1, 0, 0, 1) + 500 * platform::kFileTimePerMs);
}

TEST(ManualClock, SetUtcJumpsWallTimeOnly) {
  ScopedManualClock clock(FileTimeOf(2025, 1, 1), 40);
  clock->SetUtc(FileTimeOf(2030, 6, 1, 12));
  EXPECT_EQ(GetTickCount(), 40u);
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_EQ(now.wYear, 2030);
  EXPECT_EQ(now.wMonth, 6);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 12);
}

// Starting 4 below 2^32 - 1 and advancing 10 leaves 2^32 + 5. GetTickCount keeps the low 32 bits,
// 5, and the unsigned difference still comes out as the 10 elapsed.
TEST(ManualClock, GetTickCountWrapsAsA32BitCount) {
  ScopedManualClock clock(FileTimeOf(2025, 1, 1), 0xFFFF'FFFFull - 4);
  const DWORD before = GetTickCount();
  clock->Advance(10);
  const DWORD after = GetTickCount();
  EXPECT_EQ(after, 5u);
  EXPECT_EQ(static_cast<DWORD>(after - before), 10u);
}

// Advancing by kNoDeadline must stop short of it, so a wait with that deadline never ends by time,
// while a deadline equal to the current ticks still counts as reached.
TEST(ManualClock, TimeStopsShortOfTheEndlessDeadline) {
  ManualClock clock(FileTimeOf(2025, 1, 1), 5);
  clock.Advance(platform::kNoDeadline);
  EXPECT_LT(clock.Ticks(), platform::kNoDeadline);
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  EXPECT_EQ(clock.WaitUntil(lock, cv, clock.Ticks()), WaitStatus::DeadlineReached);
}

// A deadline at or behind the current ticks returns without blocking, with the lock still held and
// without the thread being counted as a waiter.
TEST(ManualClock, AReachedDeadlineReturnsAtOnce) {
  ManualClock clock(FileTimeOf(2025, 1, 1), 100);
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  EXPECT_EQ(clock.WaitUntil(lock, cv, 100), WaitStatus::DeadlineReached);
  EXPECT_EQ(clock.WaitUntil(lock, cv, 3), WaitStatus::DeadlineReached);
  EXPECT_TRUE(lock.owns_lock());
  EXPECT_EQ(clock.Waiters(), 0u);
}

// The waiter is parked before the flag is set under the mutex, so the notification cannot slip
// past it. It returns true at tick 0, well before its deadline of 1000.
TEST(ManualClock, ANotificationEndsTheWaitBeforeTheDeadline) {
  ManualClock clock(FileTimeOf(2025, 1, 1));
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  WaitOutcome outcome;
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    outcome.ready = clock.WaitUntil(lock, cv, 1000, [&] { return ready; });
    outcome.ticksAtReturn = clock.Ticks();
  });
  ASSERT_TRUE(clock.WaitForWaiters(1));
  {
    std::lock_guard lock(mutex);
    ready = true;
  }
  cv.notify_all();
  waiter.join();
  EXPECT_TRUE(outcome.ready);
  EXPECT_EQ(outcome.ticksAtReturn, 0u);
  EXPECT_EQ(clock.Waiters(), 0u);
}

// Three threads wait on one condition with different deadlines; each must
// return only once time has reached its own deadline, however the advances
// are cut.
TEST(ManualClock, AdvanceWakesEachWaiterOnlyWhenItsDeadlineIsReached) {
  ManualClock clock(FileTimeOf(2025, 1, 1));
  std::mutex mutex;
  std::condition_variable cv;
  const std::uint64_t deadlines[] = {10, 20, 30};
  WaitOutcome outcomes[3];
  std::atomic<int> finished{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&, i] {
      std::unique_lock lock(mutex);
      outcomes[i].ready = clock.WaitUntil(lock, cv, deadlines[i], [] { return false; });
      outcomes[i].ticksAtReturn = clock.Ticks();
      ++finished;
    });
  }
  ASSERT_TRUE(clock.WaitForWaiters(3));
  // Advancing 9 reaches no deadline. The 11 that follows reaches 20 and passes both 10 and 20 in
  // one step.
  clock.Advance(9);
  clock.Advance(11);  // to 20: the first two are due
  clock.Advance(10);  // to 30: the third
  for (auto& t : waiters) t.join();
  EXPECT_EQ(finished.load(), 3);
  // Each waiter's ticks on return are at least its own deadline; ready stays false because the
  // predicate never holds.
  for (int i = 0; i < 3; ++i) EXPECT_GE(outcomes[i].ticksAtReturn, deadlines[i]) << "waiter " << i;
  for (const auto& o : outcomes) EXPECT_FALSE(o.ready);
}

// A wait begun after the ticks already reached its deadline ends at once with the predicate's
// false.
TEST(ManualClock, AWaiterThatMissedTheAdvanceSeesTheNewTime) {
  ManualClock clock(FileTimeOf(2025, 1, 1));
  clock.Advance(50);
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  EXPECT_FALSE(clock.WaitUntil(lock, cv, 50, [] { return false; }));
}

// In the default mode Sleep moves the clock itself by its length: 7 + 250 gives 257 ticks, and
// Sleep(0) moves nothing.
TEST(ManualClock, SleepAdvancesTimeByDefault) {
  ScopedManualClock clock(FileTimeOf(2025, 1, 1), 7);
  Sleep(250);
  EXPECT_EQ(GetTickCount(), 257u);
  EXPECT_EQ(clock->UtcNow(), FileTimeOf(2025, 1, 1) + 250 * platform::kFileTimePerMs);
  Sleep(0);
  EXPECT_EQ(GetTickCount(), 257u);
}

// In Wait mode Sleep parks as a waiter until another thread advances to its end at 100 + 500 =
// 600. The 499 step alone must not wake it.
TEST(ManualClock, SleepInWaitModeBlocksUntilTimeIsAdvancedPastItsEnd) {
  ScopedManualClock clock(FileTimeOf(2025, 1, 1), 100, ManualClock::SleepMode::Wait);
  std::atomic<std::uint64_t> wokeAt{0};
  std::thread sleeper([&] {
    Sleep(500);
    wokeAt = clock->Ticks();
  });
  ASSERT_TRUE(clock->WaitForWaiters(1));
  clock->Advance(499);
  clock->Advance(1);
  sleeper.join();
  EXPECT_GE(wokeAt.load(), 600u);
  EXPECT_EQ(clock->Ticks(), 600u);  // the sleeper did not move time itself
}

TEST(ManualClock, SleepZeroInWaitModeReturnsAtOnce) {
  ScopedManualClock clock(FileTimeOf(2025, 1, 1), 100, ManualClock::SleepMode::Wait);
  Sleep(0);
  EXPECT_EQ(GetTickCount(), 100u);
}

// Scopes nest: each one puts back the clock it replaced, and leaving the outermost puts back the
// system clock.
TEST(ScopedManualClock, RestoresThePreviousClock) {
  {
    ScopedManualClock outer(FileTimeOf(2025, 1, 1), 100);
    {
      ScopedManualClock inner(FileTimeOf(2025, 1, 1), 5);
      EXPECT_EQ(GetTickCount(), 5u);
    }
    EXPECT_EQ(GetTickCount(), 100u);
  }
  EXPECT_NE(dynamic_cast<platform::SystemClock*>(platform::CurrentClock().get()), nullptr);
}

// The installed clock is seen by every thread, not only by the one that installed it.
TEST(ScopedManualClock, OtherThreadsSeeTheInstalledClock) {
  ScopedManualClock clock(FileTimeOf(2025, 1, 1), 4242);
  DWORD seen = 0;
  std::thread([&] { seen = GetTickCount(); }).join();
  EXPECT_EQ(seen, 4242u);
}

// Many threads wait with short deadlines while time advances and a third
// party notifies their conditions at random, so waits end by deadline and
// by notification while an advance is still delivering its own. Every
// waiter must finish (no lost wake-up) and, under ThreadSanitizer, without
// a data race.
TEST(ManualClock, WaitersComeAndGoWhileTimeAdvances) {
  // Deadlines 1 to 3 ticks ahead end many waits by time, while the yielding notifier ends others
  // by notification with a false predicate.
  constexpr int kThreads = 6;
  constexpr int kWaitsEach = 200;
  ManualClock clock(FileTimeOf(2025, 1, 1));
  struct Slot {
    std::mutex mutex;
    std::condition_variable cv;
  };
  std::vector<Slot> slots(kThreads);
  std::atomic<int> finished{0};
  std::atomic<bool> early{false};
  std::vector<std::thread> waiters;
  for (int i = 0; i < kThreads; ++i) {
    waiters.emplace_back([&, i] {
      Slot& slot = slots[static_cast<std::size_t>(i)];
      for (int n = 0; n < kWaitsEach; ++n) {
        std::unique_lock lock(slot.mutex);
        const std::uint64_t deadline = clock.Ticks() + 1 + static_cast<std::uint64_t>((i + n) % 3);
        clock.WaitUntil(lock, slot.cv, deadline, [] { return false; });
        // The predicate never holds, so a notification must not end the wait; a return before the
        // deadline marks the run as failed.
        if (clock.Ticks() < deadline) early = true;
      }
      ++finished;
    });
  }
  std::thread notifier([&] {
    while (finished.load() < kThreads) {
      for (Slot& slot : slots) {
        std::lock_guard lock(slot.mutex);
        slot.cv.notify_all();
      }
      std::this_thread::yield();
    }
  });
  while (finished.load() < kThreads) {
    // The short bounded wait keeps the advances from running far ahead of the threads, and it
    // still lets the loop go on once every waiter has finished.
    clock.WaitForWaiters(1, std::chrono::milliseconds(1));
    clock.Advance(1);
  }
  for (auto& t : waiters) t.join();
  notifier.join();
  EXPECT_FALSE(early.load());
  EXPECT_EQ(clock.Waiters(), 0u);
}

}  // namespace
