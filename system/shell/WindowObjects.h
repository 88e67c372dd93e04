#pragma once
// Which object of the shell a window belongs to. Window handles are 32-bit
// device-wide numbers, too small to carry a pointer in the window's
// GWL_USERDATA, so each of the shell's window classes keeps this map.

#include <map>
#include <mutex>

#include "platform/Types.h"

namespace platform::shell {

template <typename Object>
class WindowObjects {
 public:
  void Bind(HWND window, Object* object) {
    std::lock_guard guard(lock_);
    objects_[window] = object;
  }
  void Unbind(HWND window) {
    std::lock_guard guard(lock_);
    objects_.erase(window);
  }
  Object* Find(HWND window) const {
    std::lock_guard guard(lock_);
    auto it = objects_.find(window);
    return it == objects_.end() ? nullptr : it->second;
  }

 private:
  mutable std::mutex lock_;
  std::map<HWND, Object*> objects_;
};

}  // namespace platform::shell
