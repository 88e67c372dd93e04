#include "clock/SystemClock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "clock/DeviceBoot.h"

namespace platform {
namespace {

// Seconds from 1601-01-01, where FILETIME counts from, to the Unix epoch.
constexpr std::uint64_t kSecondsFrom1601To1970 = 11'644'473'600;
// A single timed wait lasts at most a day; callers loop on Woken anyway, and
// this keeps far deadlines clear of overflow in the duration arithmetic.
constexpr std::uint64_t kLongestWaitMs = 24ull * 60 * 60 * 1000;

// The host's nanoseconds since the device booted.
std::uint64_t HostElapsedNs(const BootTiming& timing) {
  const std::int64_t elapsed = MonotonicNow() - timing.instant;
  return elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
}

// A span of the host's nanoseconds as the device counts it (rate times as
// long), without overflow for any uptime a host reaches.
std::uint64_t DeviceNs(std::uint64_t hostNs, int rate) {
  const auto factor = static_cast<std::uint64_t>(rate);
  return hostNs / 1'000'000 * factor * 1'000'000 + hostNs % 1'000'000 * factor;
}

// Host milliseconds for a span of device milliseconds, rounded up so that a
// wait never ends before its device deadline.
std::uint64_t HostMs(std::uint64_t deviceMs, int rate) { return (deviceMs + rate - 1) / rate; }

}  // namespace

std::uint64_t SystemClock::Ticks() const {
  const BootTiming timing = DeviceBootTiming();
  return DeviceNs(HostElapsedNs(timing), timing.rate) / 1'000'000;
}

std::uint64_t SystemClock::UtcNow() const {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto seconds = static_cast<std::uint64_t>(now.tv_sec) + kSecondsFrom1601To1970;
  const std::uint64_t host = seconds * 10'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 100;
  const BootTiming timing = DeviceBootTiming();
  if (timing.rate == 1) return host;
  // A fast device's time runs ahead of the host's from its boot on.
  const std::uint64_t elapsed = HostElapsedNs(timing);
  return host + (DeviceNs(elapsed, timing.rate) - elapsed) / 100;
}

void SystemClock::Sleep(std::uint64_t deviceMilliseconds) {
  if (deviceMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  const std::uint64_t milliseconds = HostMs(deviceMilliseconds, DeviceBootTiming().rate);
  timespec until{};
  ::clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += static_cast<time_t>(milliseconds / 1000);
  until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000;
  if (until.tv_nsec >= 1'000'000'000) {
    until.tv_sec += 1;
    until.tv_nsec -= 1'000'000'000;
  }
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

WaitStatus SystemClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                  std::uint64_t tickDeadline) {
  if (tickDeadline == kNoDeadline) {
    cv.wait(lock);
    return WaitStatus::Woken;
  }
  const std::uint64_t now = Ticks();
  if (now >= tickDeadline) return WaitStatus::DeadlineReached;
  // The tick count is the floor of elapsed milliseconds, so waiting the
  // difference in whole milliseconds never ends before the deadline tick.
  const std::uint64_t remaining = std::min(HostMs(tickDeadline - now, DeviceBootTiming().rate), kLongestWaitMs);
  cv.wait_for(lock, std::chrono::milliseconds(remaining));
  return Ticks() >= tickDeadline ? WaitStatus::DeadlineReached : WaitStatus::Woken;
}

}  // namespace platform
