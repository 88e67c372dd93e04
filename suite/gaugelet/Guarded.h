#pragma once
// A value one thread writes and another reads whole: readings cross from
// the sampling worker to the window thread as one copy taken under a lock,
// never field by field.

#include <mutex>

namespace gaugelet {

template <typename T>
class Guarded {
 public:
  T Get() const {
    std::lock_guard guard(lock_);
    return value_;
  }
  void Set(const T& value) {
    std::lock_guard guard(lock_);
    value_ = value;
  }
  // Replaces the value and tells whether it changed.
  bool Exchange(const T& value) {
    std::lock_guard guard(lock_);
    const bool changed = !(value_ == value);
    value_ = value;
    return changed;
  }

 private:
  mutable std::mutex lock_;
  T value_{};
};

}  // namespace gaugelet
