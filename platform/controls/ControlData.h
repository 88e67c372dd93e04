#pragma once
// The state of each control of one kind, kept beside its window: made at
// WM_NCCREATE, dropped at WM_NCDESTROY. A window's bytes could be
// overwritten by any SetWindowLong; this table cannot, and a message for a
// window without state finds nothing instead of a stray pointer.
//
// The table is process-wide behind a lock; a state itself is only touched by
// the control's procedure, which runs on the window's own thread.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/WindowTypes.h"

namespace platform::controls {

template <class State>
class ControlData {
 public:
  State& Attach(HWND window) {
    std::lock_guard guard(lock_);
    auto& slot = states_[window];
    slot = std::make_unique<State>();
    return *slot;
  }
  // Null for a window this table does not know.
  State* Find(HWND window) const {
    std::lock_guard guard(lock_);
    const auto it = states_.find(window);
    return it == states_.end() ? nullptr : it->second.get();
  }
  void Detach(HWND window) {
    std::unique_ptr<State> gone;
    std::lock_guard guard(lock_);
    const auto it = states_.find(window);
    if (it == states_.end()) return;
    gone = std::move(it->second);
    states_.erase(it);
  }

 private:
  mutable std::mutex lock_;
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

}  // namespace platform::controls
