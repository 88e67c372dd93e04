// The sampling worker: one pass per wake on its own thread, a repaint only
// after a pass that asks for one, and a clean stop.
#include <gtest/gtest.h>
#include <platform/Threads.h>

#include <atomic>
#include <thread>

#include "SamplingWorker.h"

namespace gaugelet {
namespace {

TEST(SamplingWorker, EachWakeRunsOnePassOffTheCallersThread) {
  std::atomic<int> passes{0};
  std::atomic<int> repaints{0};
  std::atomic<DWORD> passThread{0};
  SamplingWorker worker(
      [&] {
        passThread = GetCurrentThreadId();
        return ++passes % 2 == 0;  // every second pass asks for a repaint
      },
      [&] { ++repaints; });
  ASSERT_TRUE(worker.Start());
  for (int i = 1; i <= 4; ++i) {
    worker.Wake();
    ASSERT_TRUE(worker.WaitForPasses(i, 5000));
  }
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(repaints, 2);
  EXPECT_NE(passThread.load(), GetCurrentThreadId());
  worker.Stop();
  EXPECT_FALSE(worker.Running());
  worker.Wake();  // after the stop: nothing runs
  EXPECT_EQ(passes, 4);
}

TEST(SamplingWorker, StopsWithoutAWake) {
  SamplingWorker worker([] { return false; }, [] {});
  ASSERT_TRUE(worker.Start());
  worker.Stop();
  EXPECT_EQ(worker.Passes(), 0u);
}

TEST(SamplingWorker, TheClockSamplesEverySecondOtherBanksAtTheUpdateRate) {
  constexpr int kClock = 5;
  constexpr int kBacklight = 4;
  for (std::uint64_t tick = 1; tick <= 12; ++tick) {
    EXPECT_TRUE(SampleDue(kClock, tick, 10)) << tick;
    EXPECT_TRUE(SampleDue(kBacklight, tick, 1)) << tick;
    EXPECT_EQ(SampleDue(kBacklight, tick, 5), tick % 5 == 0) << tick;
  }
}

}  // namespace
}  // namespace gaugelet
