// The waiting core's contract with a waker: a wake is collected under the
// core lock and delivered after it, so it may arrive after the wait ended.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "clock/Clock.h"
#include "kernel/Waitable.h"

namespace platform {
namespace {

class Flag : public Waitable {
 public:
  const char* Kind() const override { return "flag"; }
  bool Ready() const override { return set; }
  bool set = false;  // guarded by the core lock
};

// Sets the flag and collects its wake at the waiter's first check, as a
// thread setting it at that moment would, and leaves the delivery for later.
class SetAtFirstCheck final : public WaitCore::Hooks {
 public:
  SetAtFirstCheck(Flag& flag, WaitCore::Wakes& wakes) : flag_(flag), wakes_(wakes) {}
  bool Ready() override {
    std::lock_guard core(WaitCore::Lock());
    if (!flag_.set) {
      flag_.set = true;
      wakes_.Add(flag_);
    }
    return false;
  }
  std::uint64_t NextDeadline() override { return kNoDeadline; }

 private:
  Flag& flag_;
  WaitCore::Wakes& wakes_;
};

TEST(WaitCoreTest, AWakeArrivingAfterTheWaitEndedFindsTheWaitersSleepAlive) {
  auto flag = std::make_shared<Flag>();
  WaitCore::Wakes wakes;
  SetAtFirstCheck hooks(*flag, wakes);
  struct Sleep {
    std::mutex mutex;
    std::condition_variable cv;
  };
  auto sleep = std::make_shared<Sleep>();
  const std::weak_ptr<Sleep> watch = sleep;
  {
    std::unique_lock lock(sleep->mutex);
    EXPECT_EQ(WaitCore::Wait({flag}, false, kNoDeadline, lock, sleep->cv, &hooks, sleep), 0u)
        << "the wait saw the flag by itself";
  }
  sleep.reset();
  EXPECT_FALSE(watch.expired()) << "the wake on its way keeps the mutex and condition it will take";
  wakes.Deliver();
  EXPECT_TRUE(watch.expired()) << "and lets them go once delivered";
}

}  // namespace
}  // namespace platform
