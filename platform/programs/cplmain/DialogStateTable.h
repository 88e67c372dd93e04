#pragma once
// Per-dialog state of the pages. A dialog's DWL_USER holds 32 bits and
// cannot hold a pointer on this host, so each kind of page keeps its state
// in a table keyed by the dialog's handle: made at WM_INITDIALOG, dropped at
// WM_DESTROY. Pages run on their dialog's thread; the lock only keeps two
// threads' pages from spoiling the map.

#include <map>
#include <memory>
#include <mutex>

#include "platform/WindowTypes.h"

namespace platform::cplmain {

template <class State>
class DialogStateTable {
 public:
  State& Make(HWND dialog) {
    std::lock_guard guard(lock_);
    auto& slot = states_[dialog];
    slot = std::make_unique<State>();
    return *slot;
  }
  // Null for a dialog without state (before WM_INITDIALOG, after WM_DESTROY).
  State* Find(HWND dialog) {
    std::lock_guard guard(lock_);
    auto it = states_.find(dialog);
    return it == states_.end() ? nullptr : it->second.get();
  }
  void Drop(HWND dialog) {
    std::unique_ptr<State> gone;
    std::lock_guard guard(lock_);
    auto it = states_.find(dialog);
    if (it == states_.end()) return;
    gone = std::move(it->second);
    states_.erase(it);
  }

 private:
  std::mutex lock_;
  std::map<HWND, std::unique_ptr<State>> states_;
};

}  // namespace platform::cplmain
