/*
 * Orders batches per stream under one mutex and one condition variable: each Run waits until its
 * stream's last applied number is one below its own, applies the batch, and wakes all waiters to
 * check again.
 */
#include "device/InputSequencer.h"

#include <algorithm>

namespace platform::device {

InputSequencer::Stream& InputSequencer::Find(const std::string& stream) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) {
    if (streams_.size() >= kMaxStreams) {
      // The stream with the smallest used stamp, the one touched longest ago, makes room for the
      // new one.
      auto oldest = std::min_element(streams_.begin(), streams_.end(),
                                     [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      streams_.erase(oldest);
    }
    it = streams_.emplace(stream, Stream{}).first;
  }
  it->second.used = ++calls_;
  return it->second;
}

InputSequencer::Outcome InputSequencer::Run(const std::string& stream, std::uint64_t sequence,
                                            const std::function<void()>& apply) {
  std::unique_lock lock(mutex_);
  if (sequence == 0) return Outcome::kDuplicate;
  // The deadline is fixed once, so all wakeups together wait at most gapWait_. With last at 3,
  // batch 5 waits; once 4 is applied, 5 passes. If 4 never comes, 5 goes through at the deadline
  // and a late 4 then counts as a duplicate.
  const auto deadline = std::chrono::steady_clock::now() + gapWait_;
  // The stream is looked up again after each wait: it may have been
  // forgotten and started anew meanwhile.
  ++waiting_;
  while (Find(stream).last + 1 < sequence) {
    if (turn_.wait_until(lock, deadline) == std::cv_status::timeout) break;
  }
  --waiting_;
  Stream& state = Find(stream);
  if (sequence <= state.last) return Outcome::kDuplicate;
  apply();
  state.last = sequence;
  turn_.notify_all();
  return Outcome::kApplied;
}

std::size_t InputSequencer::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace platform::device
