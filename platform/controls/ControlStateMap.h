#pragma once
// The per-window state of a control class. A window's 32-bit extra bytes
// cannot hold a pointer, so each class keeps its windows' state in a map
// from handle to object. The state is made on WM_NCCREATE and dropped on
// WM_NCDESTROY; a handler holds shared ownership while it runs, so a
// control destroyed by its parent inside a notification stays readable
// until the handler returns (it must then check IsWindow before going on).

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/WindowTypes.h"

namespace platform {

template <class State>
class ControlStateMap {
 public:
  std::shared_ptr<State> Find(HWND window) const {
    std::lock_guard guard(lock_);
    const auto it = states_.find(window);
    return it == states_.end() ? nullptr : it->second;
  }
  std::shared_ptr<State> Attach(HWND window, std::shared_ptr<State> state) {
    std::lock_guard guard(lock_);
    states_[window] = state;
    return state;
  }
  void Detach(HWND window) {
    std::shared_ptr<State> dropped;
    std::lock_guard guard(lock_);
    const auto it = states_.find(window);
    if (it == states_.end()) return;
    dropped = std::move(it->second);
    states_.erase(it);
  }

 private:
  mutable std::mutex lock_;
  std::unordered_map<HWND, std::shared_ptr<State>> states_;
};

}  // namespace platform
