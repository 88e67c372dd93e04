#pragma once
// The state each window of one kind keeps beside it (a control's, a
// control-panel page's): made when the window is created, dropped when it is
// destroyed. A window's 32-bit extra bytes cannot hold a pointer on this
// host and any SetWindowLong could overwrite them; this table cannot be, and
// a message for a window without state finds nothing instead of a stray
// pointer.
//
// There is one table per kind of state in a process, behind a lock; a state
// itself is only touched on its window's thread. A handler holds shared
// ownership while it runs, so a window destroyed inside one of its own
// notifications stays readable until the handler returns (it must then
// check IsWindow before going on).

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/WindowTypes.h"

namespace platform {

template <class State>
class WindowStates {
 public:
  // Gives window a new default state, replacing any it had.
  static State& Make(HWND window) { return *Attach(window, std::make_shared<State>()); }
  static std::shared_ptr<State> Attach(HWND window, std::shared_ptr<State> state) {
    Table& table = Instance();
    std::lock_guard guard(table.lock);
    table.states[window] = state;
    return state;
  }
  // Null for a window without this kind of state.
  static std::shared_ptr<State> Find(HWND window) {
    Table& table = Instance();
    std::lock_guard guard(table.lock);
    const auto it = table.states.find(window);
    return it == table.states.end() ? nullptr : it->second;
  }
  static void Drop(HWND window) {
    std::shared_ptr<State> dropped;  // released after the lock
    Table& table = Instance();
    std::lock_guard guard(table.lock);
    const auto it = table.states.find(window);
    if (it == table.states.end()) return;
    dropped = std::move(it->second);
    table.states.erase(it);
  }

 private:
  struct Table {
    std::mutex lock;
    std::unordered_map<HWND, std::shared_ptr<State>> states;
  };
  // Never destroyed: windows may still be torn down while the process exits.
  static Table& Instance() {
    static auto* table = new Table();
    return *table;
  }
};

}  // namespace platform
