#pragma once
// The process's menus. A menu handle is a number from this table, never
// an address, and numbers are not reused, so a destroyed or made-up handle
// is refused. One lock guards every menu; readers take copies of what they
// need (TrackPopupMenu works on a snapshot of the items).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Menus.h"

namespace platform {

struct MenuItem {
  UINT flags = 0;   // MF_ flags without MF_BYPOSITION
  UINT_PTR id = 0;  // the command, or for MF_POPUP the pop-up's handle
  std::u16string text;
  ULONG_PTR itemData = 0;  // what an owner-drawn item carries

  bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Popup() const { return (flags & MF_POPUP) != 0; }
  bool Disabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
  HMENU Submenu() const { return Popup() ? reinterpret_cast<HMENU>(id) : nullptr; }
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

class MenuTable {
 public:
  static MenuTable& Instance();

  HMENU Create(bool popup);
  // Runs work on the menu under the lock; false (ERROR_INVALID_MENU_HANDLE)
  // when the handle is not a menu.
  template <class Work>
  bool With(HMENU handle, Work&& work) {
    std::lock_guard guard(lock_);
    Menu* menu = FindLocked(handle);
    if (menu == nullptr) {
      InvalidHandle();
      return false;
    }
    work(*menu);
    return true;
  }
  // Finds the item by position, or by command searching pop-ups too; the
  // menu that holds it and its index. With the lock held.
  std::optional<std::pair<Menu*, std::size_t>> LocateLocked(HMENU handle, UINT position, UINT flags);
  Menu* FindLocked(HMENU handle);
  std::unique_lock<std::mutex> Lock() { return std::unique_lock(lock_); }
  // Destroys a menu and, recursively, the pop-ups it holds.
  bool Destroy(HMENU handle);
  void DestroyLocked(HMENU handle);
  // A copy of a menu's items.
  std::optional<std::vector<MenuItem>> Items(HMENU handle);

 private:
  MenuTable() = default;
  static void InvalidHandle();

  std::mutex lock_;
  std::uintptr_t next_ = 0x30000;
  std::map<std::uintptr_t, Menu> menus_;
};

}  // namespace platform
