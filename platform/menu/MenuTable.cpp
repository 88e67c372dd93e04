/*
 * Implements the menu table: a map from handle numbers to menus, guarded by one mutex. Create,
 * Destroy and Items take the lock themselves. The Locked members expect the caller to hold it
 * already, either through Lock() or from another locked member. Handles come from a counter that
 * only grows, so a destroyed handle's number is never handed out again.
 */
#include "menu/MenuTable.h"

#include <algorithm>

#include "platform/Errors.h"

namespace platform {

MenuTable& MenuTable::Instance() {
  // Allocated and never deleted, so the table is never destroyed at process exit.
  static auto* table = new MenuTable();
  return *table;
}

void MenuTable::InvalidHandle() { SetLastError(ERROR_INVALID_MENU_HANDLE); }

HMENU MenuTable::Create(bool popup) {
  std::lock_guard guard(lock_);
  // Steps by 4 from 0x30000, so the first handle is 0x30004 and the next 0x30008; indexing the map
  // default-constructs the Menu.
  next_ += 4;
  menus_[next_].popup = popup;
  return reinterpret_cast<HMENU>(next_);
}

Menu* MenuTable::FindLocked(HMENU handle) {
  const auto it = menus_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == menus_.end() ? nullptr : &it->second;
}

std::optional<std::pair<Menu*, std::size_t>> MenuTable::LocateLocked(HMENU handle, UINT position, UINT flags) {
  Menu* menu = FindLocked(handle);
  if (menu == nullptr) return std::nullopt;
  if (flags & MF_BYPOSITION) {
    if (position >= menu->items.size()) return std::nullopt;
    return std::make_pair(menu, static_cast<std::size_t>(position));
  }
  // By command: this menu first, then each pop-up in order. A menu that
  // holds itself (built by mistake) is searched only once.
  std::vector<HMENU> pending{handle};
  std::vector<HMENU> seen;
  while (!pending.empty()) {
    HMENU current = pending.front();
    pending.erase(pending.begin());
    if (std::find(seen.begin(), seen.end(), current) != seen.end()) continue;
    seen.push_back(current);
    Menu* found = FindLocked(current);
    if (found == nullptr) continue;
    for (std::size_t n = 0; n < found->items.size(); ++n) {
      const MenuItem& item = found->items[n];
      if (!item.Popup() && !item.Separator() && item.id == position) return std::make_pair(found, n);
    }
    for (const MenuItem& item : found->items) {
      if (item.Popup()) pending.push_back(item.Submenu());
    }
  }
  return std::nullopt;
}

void MenuTable::DestroyLocked(HMENU handle) {
  const auto it = menus_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == menus_.end()) return;
  // The items are moved out before the entry is erased, so the recursion walks a local copy. A
  // sub-menu that is already gone is skipped by the lookup above.
  const std::vector<MenuItem> items = std::move(it->second.items);
  menus_.erase(it);
  for (const MenuItem& item : items) {
    if (item.Popup()) DestroyLocked(item.Submenu());
  }
}

bool MenuTable::Destroy(HMENU handle) {
  std::lock_guard guard(lock_);
  if (FindLocked(handle) == nullptr) {
    InvalidHandle();
    return false;
  }
  DestroyLocked(handle);
  return true;
}

std::optional<std::vector<MenuItem>> MenuTable::Items(HMENU handle) {
  std::lock_guard guard(lock_);
  Menu* menu = FindLocked(handle);
  if (menu == nullptr) {
    InvalidHandle();
    return std::nullopt;
  }
  // Returned by value, so the caller gets a copy it can use after the lock is released.
  return menu->items;
}

}  // namespace platform
