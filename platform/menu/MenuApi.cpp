// The menu calls: building, changing and querying menus, and loading them
// from a module's menu template.

#include <span>

#include "menu/MenuTable.h"
#include "modules/MenuTemplate.h"
#include "platform/Errors.h"
#include "platform/Resources.h"
#include "platform/WideText.h"

using platform::MenuItem;
using platform::MenuTable;

namespace {

// MakeItem masks the caller's flags with this set, so MF_BYPOSITION, which AppendMenu always adds,
// never reaches a stored item.
constexpr UINT kAcceptedFlags =
    MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_SEPARATOR;

// Builds the item AppendMenu and InsertMenu describe; false for a pop-up
// that is not a menu or is the menu itself.
bool MakeItem(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text, MenuItem& out) {
  out.flags = flags & kAcceptedFlags;
  out.id = item;
  // A pop-up's id is the child menu's handle. It is refused if it is the menu being changed or is
  // not in the table. The lock is held only for this check and released before InsertMenu takes it
  // again.
  if (out.Popup()) {
    auto& table = MenuTable::Instance();
    auto lock = table.Lock();
    if (reinterpret_cast<HMENU>(item) == menu || table.FindLocked(reinterpret_cast<HMENU>(item)) == nullptr) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
  }
  // A separator stores no command. For an owner-drawn item the text argument is kept as item data
  // and never read as a string.
  if (out.Separator()) {
    out.id = 0;
  } else if (flags & MF_OWNERDRAW) {
    out.itemData = reinterpret_cast<ULONG_PTR>(text);
  } else {
    out.text = std::u16string(platform::WideView(text));
  }
  return true;
}

// Returns the item's previous bits under mask, or -1 cast to DWORD if the menu or item is missing;
// only a missing menu sets an error here. For example, CheckMenuItem on a checked item returns
// MF_CHECKED and then applies the MF_CHECKED bit of check.
DWORD ChangeFlags(HMENU menu, UINT item, UINT flags, UINT mask) {
  auto& table = MenuTable::Instance();
  auto lock = table.Lock();
  if (table.FindLocked(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return static_cast<DWORD>(-1);
  }
  auto found = table.LocateLocked(menu, item, flags);
  if (!found) return static_cast<DWORD>(-1);
  MenuItem& entry = found->first->items[found->second];
  const DWORD previous = entry.flags & mask;
  entry.flags = (entry.flags & ~mask) | (flags & mask);
  return previous;
}

// DeleteMenu passes destroyPopup true, which also destroys a removed pop-up and its sub-menus.
// RemoveMenu only detaches the pop-up and leaves its handle valid.
BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
  auto& table = MenuTable::Instance();
  auto lock = table.Lock();
  if (table.FindLocked(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  auto found = table.LocateLocked(menu, position, flags);
  if (!found) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  // Copied before erase because erase would invalidate a reference into the vector.
  const MenuItem removed = found->first->items[found->second];
  found->first->items.erase(found->first->items.begin() + static_cast<std::ptrdiff_t>(found->second));
  if (destroyPopup && removed.Popup()) table.DestroyLocked(removed.Submenu());
  return TRUE;
}

// Each child is built before its parent item is appended, so the child's handle exists when the
// pop-up item refers to it. A pop-up keeps only the grayed and disabled flags from the template.
HMENU BuildMenu(const std::vector<platform::MenuItemTemplate>& items, bool popup) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  for (const platform::MenuItemTemplate& item : items) {
    if (item.separator) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else if (item.popup) {
      HMENU child = BuildMenu(item.children, true);
      AppendMenu(menu, MF_POPUP | (item.flags & (MF_GRAYED | MF_DISABLED)), reinterpret_cast<UINT_PTR>(child),
                 item.text.c_str());
    } else {
      AppendMenu(menu, MF_STRING | (item.flags & kAcceptedFlags), item.id, item.text.c_str());
    }
  }
  return menu;
}

}  // namespace

HMENU CreateMenu() { return MenuTable::Instance().Create(false); }

HMENU CreatePopupMenu() { return MenuTable::Instance().Create(true); }

BOOL DestroyMenu(HMENU menu) { return MenuTable::Instance().Destroy(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
  // Position -1 by position is past any end, and InsertMenu treats any out-of-range position as
  // "append".
  return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
  MenuItem entry;
  if (!MakeItem(menu, flags, item, text, entry)) return FALSE;
  auto& table = MenuTable::Instance();
  auto lock = table.Lock();
  platform::Menu* target = table.FindLocked(menu);
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Defaults to the end, which is used whenever a by-position index is out of range.
  std::size_t index = target->items.size();
  if (flags & MF_BYPOSITION) {
    if (position < target->items.size()) index = position;
  } else {
    // A by-command lookup can find the item inside a nested pop-up. In that case the new item goes
    // into that pop-up, just before the found item.
    auto found = table.LocateLocked(menu, position, flags);
    if (!found) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
    target = found->first;
    index = found->second;
  }
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) { return ChangeFlags(menu, item, check, MF_CHECKED); }

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  const DWORD previous = ChangeFlags(menu, item, enable, MF_GRAYED | MF_DISABLED);
  // -1 for a missing menu or item; otherwise the previous grayed and disabled bits.
  return previous == static_cast<DWORD>(-1) ? static_cast<BOOL>(-1) : static_cast<BOOL>(previous);
}

// Returns null for a bad handle (With sets the error), an out-of-range position, or an item that
// is not a pop-up.
HMENU GetSubMenu(HMENU menu, int position) {
  HMENU result = nullptr;
  MenuTable::Instance().With(menu, [&](platform::Menu& found) {
    if (position >= 0 && static_cast<std::size_t>(position) < found.items.size()) {
      result = found.items[static_cast<std::size_t>(position)].Submenu();
    }
  });
  return result;
}

int GetMenuItemCount(HMENU menu) {
  int count = -1;
  MenuTable::Instance().With(menu, [&](platform::Menu& found) { count = static_cast<int>(found.items.size()); });
  return count;
}

// -1 for a pop-up item or an out-of-range position, as well as for a bad handle.
UINT GetMenuItemID(HMENU menu, int position) {
  UINT id = static_cast<UINT>(-1);
  MenuTable::Instance().With(menu, [&](platform::Menu& found) {
    if (position >= 0 && static_cast<std::size_t>(position) < found.items.size()) {
      const MenuItem& item = found.items[static_cast<std::size_t>(position)];
      if (!item.Popup()) id = static_cast<UINT>(item.id);
    }
  });
  return id;
}

// Returns every stored flag of the item. A missing menu or item returns -1 without setting an
// error, because no handle check comes first.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto& table = MenuTable::Instance();
  auto lock = table.Lock();
  auto found = table.LocateLocked(menu, item, flags);
  if (!found) return static_cast<UINT>(-1);
  return found->first->items[found->second].flags;
}

// Finds the RT_MENU resource, maps its bytes and parses them, then builds a menu bar rather than a
// pop-up. A parse failure passes the parser's error code on through SetLastError.
HMENU LoadMenu(HINSTANCE instance, LPCWSTR name) {
  HRSRC resource = FindResource(instance, name, RT_MENU);
  if (resource == nullptr) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  const DWORD size = SizeofResource(instance, resource);
  if (bytes == nullptr) return nullptr;
  auto parsed = platform::ParseMenuTemplate(std::span<const BYTE>(bytes, size));
  if (!parsed) {
    SetLastError(parsed.error().code);
    return nullptr;
  }
  return BuildMenu(*parsed, false);
}
