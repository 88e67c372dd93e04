#pragma once
// A ceiling on uses that hold a connection for long: open event streams and
// held keys. Each costs a thread of its own (ConnectionThreads.h); the
// ceiling keeps enough threads for ordinary calls however many viewers or
// holds a client opens.

#include <atomic>
#include <memory>

namespace platform::device {

class SlotLimit {
 public:
  explicit SlotLimit(int limit) : limit_(limit) {}

  // A slot, given back when the last copy of the pointer goes; null when
  // every slot is taken. The limit must outlive its slots.
  std::shared_ptr<void> Take() {
    int used = used_.load();
    do {
      if (used >= limit_) return nullptr;
    } while (!used_.compare_exchange_weak(used, used + 1));
    return std::shared_ptr<void>(this, [](SlotLimit* self) { self->used_.fetch_sub(1); });
  }

  int Used() const { return used_.load(); }

 private:
  const int limit_;
  std::atomic<int> used_{0};
};

}  // namespace platform::device
