#include "window/QueueClock.h"

#include <chrono>

namespace platform {
namespace {

const auto kStart = std::chrono::steady_clock::now();

}  // namespace

std::uint64_t QueueTicks() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStart).count());
}

void WaitForQueueWork(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t deadline) {
  if (deadline == kNoTickDeadline) {
    cv.wait(lock);
    return;
  }
  const std::uint64_t now = QueueTicks();
  if (deadline <= now) return;
  cv.wait_for(lock, std::chrono::milliseconds(deadline - now));
}

}  // namespace platform
